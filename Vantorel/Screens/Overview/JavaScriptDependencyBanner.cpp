/*
 * Builds the warning panel once from a display model of the dependency, stacking a title row, the
 * finding, the consequence, the page groups and the button. The last two are left out when there
 * are no group lines or no action. The texts stay as built, while the panel's fill and outline are
 * computed again from the palette whenever it changes. The constructor and changeEvent share
 * applyColours for that, so both give the same look.
 */
#include <Vantorel/Kit/DetailSection.h>
#include <Vantorel/Kit/SeverityBadge.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Screens/Overview/JavaScriptDependencyBanner.h>
#include <Vantorel/Screens/Overview/OverviewKit.h>
#include <VantorelModel/Screens/JavaScriptDependencyBannerViewModel.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantorel {

using namespace overview;
using Banner = JavaScriptDependencyBannerViewModel;

JavaScriptDependencyBanner::JavaScriptDependencyBanner(const JavaScriptDependency& dependency,
                                                       std::function<void()> showIssues,
                                                       QWidget* parent)
    : RoundedPanel(parent, 10) {
    // The panel needs its colours from the start, as changeEvent sets them only when the palette
    // changes later.
    applyColours();
    const auto banner = Banner::make(dependency);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(symbolLabel("exclamationmark.triangle.fill",
                                    Theme::color(Theme::SystemColor::orange, palette()), this));
    auto* title = plainLabel(qText(Banner::title), this);
    title->setObjectName(QStringLiteral("bannerTitle"));
    title->setFont(Theme::font(Theme::TextStyle::headline, font()));
    title->setWordWrap(true);
    // The title takes the width left by the symbol, so a long title wraps beside it.
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);

    auto* finding = plainLabel(qText(banner.findingText), this);
    finding->setObjectName(QStringLiteral("bannerFinding"));
    finding->setWordWrap(true);
    layout->addWidget(finding);

    auto* consequence = plainLabel(qText(Banner::consequence), this);
    consequence->setWordWrap(true);
    Theme::setSecondaryText(*consequence);
    layout->addWidget(consequence);

    // Heading and lines are added together or not at all, so a heading never stands over an empty
    // list. The lines get a layout of their own to sit 2 apart, closer than the panel's 8.
    if (!banner.templateLines.empty()) {
        auto* groups = new QVBoxLayout;
        groups->setSpacing(2);
        auto* heading = plainLabel(qText(Banner::templatesHeading), this);
        heading->setObjectName(QStringLiteral("bannerGroupsHeading"));
        QFont caption = Theme::font(Theme::TextStyle::caption, font());
        caption.setWeight(QFont::DemiBold);
        heading->setFont(caption);
        Theme::setSecondaryText(*heading);
        groups->addWidget(heading);
        for (const auto& line : banner.templateLines) {
            auto* entry = plainLabel(qText(line), this);
            entry->setObjectName(QStringLiteral("bannerGroup"));
            entry->setFont(Theme::font(Theme::TextStyle::callout, font()));
            groups->addWidget(entry);
        }
        layout->addLayout(groups);
    }

    // The action is tested before it is moved into the connection, so the click handler can call
    // it without a check. Without an action m_button stays null, which is what showIssuesButton
    // reports.
    if (showIssues) {
        m_button = new QPushButton(qText(Banner::showIssuesTitle), this);
        m_button->setObjectName(QStringLiteral("bannerShowIssues"));
        connect(m_button, &QPushButton::clicked, this,
                [showIssues = std::move(showIssues)] { showIssues(); });
        layout->addWidget(m_button, 0, Qt::AlignLeft);
    }
}

void JavaScriptDependencyBanner::applyColours() {
    QColor fill = Theme::color(Theme::SystemColor::orange, palette());
    // The outline copies the colour while it is still opaque; each copy then gets its own opacity,
    // 0.08 for the fill and 0.35 for the line.
    QColor stroke = fill;
    fill.setAlphaF(0.08f);
    stroke.setAlphaF(0.35f);
    setFillColor(fill);
    setStrokeColor(stroke, 1);
}

void JavaScriptDependencyBanner::changeEvent(QEvent* event) {
    // Both colours are stored as fixed values, so a switch between light and dark would leave the
    // old ones in place without this. The event still goes on to the base class.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    RoundedPanel::changeEvent(event);
}

} // namespace vantorel
