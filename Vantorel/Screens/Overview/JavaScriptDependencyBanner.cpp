#include <Vantorel/Screens/Overview/JavaScriptDependencyBanner.h>
#include <Vantorel/Screens/Overview/OverviewKit.h>
#include <VantorelModel/Screens/JavaScriptDependencyBannerViewModel.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantorel {

using namespace overview;
using Banner = JavaScriptDependencyBannerViewModel;

JavaScriptDependencyBanner::JavaScriptDependencyBanner(const JavaScriptDependency& dependency,
                                                       std::function<void()> showIssues,
                                                       QWidget* parent)
    : QWidget(parent) {
    const auto banner = Banner::make(dependency);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);

    auto* titleRow = new QHBoxLayout;
    auto* mark = plainLabel(QStringLiteral("▲"), this);
    QPalette markPalette = mark->palette();
    markPalette.setColor(QPalette::WindowText, orange(markPalette));
    mark->setPalette(markPalette);
    titleRow->addWidget(mark);
    auto* title = plainLabel(qText(Banner::title), this);
    title->setObjectName(QStringLiteral("bannerTitle"));
    title->setFont(textFont(TextStyle::headline, font()));
    title->setWordWrap(true);
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);

    auto* finding = plainLabel(qText(banner.findingText), this);
    finding->setObjectName(QStringLiteral("bannerFinding"));
    finding->setWordWrap(true);
    layout->addWidget(finding);

    auto* consequence = plainLabel(qText(Banner::consequence), this);
    consequence->setWordWrap(true);
    setSecondaryText(*consequence);
    layout->addWidget(consequence);

    if (!banner.templateLines.empty()) {
        auto* groups = new QVBoxLayout;
        groups->setSpacing(2);
        auto* heading = plainLabel(qText(Banner::templatesHeading), this);
        heading->setObjectName(QStringLiteral("bannerGroupsHeading"));
        QFont caption = textFont(TextStyle::caption, font());
        caption.setWeight(QFont::DemiBold);
        heading->setFont(caption);
        setSecondaryText(*heading);
        groups->addWidget(heading);
        for (const auto& line : banner.templateLines) {
            auto* entry = plainLabel(qText(line), this);
            entry->setObjectName(QStringLiteral("bannerGroup"));
            entry->setFont(textFont(TextStyle::callout, font()));
            groups->addWidget(entry);
        }
        layout->addLayout(groups);
    }

    if (showIssues) {
        m_button = new QPushButton(qText(Banner::showIssuesTitle), this);
        m_button->setObjectName(QStringLiteral("bannerShowIssues"));
        connect(m_button, &QPushButton::clicked, this,
                [showIssues = std::move(showIssues)] { showIssues(); });
        layout->addWidget(m_button, 0, Qt::AlignLeft);
    }
}

void JavaScriptDependencyBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = orange(palette());
    fill.setAlphaF(0.08f);
    QColor stroke = orange(palette());
    stroke.setAlphaF(0.35f);
    // The 1-point line lies inside the edge.
    const QRectF inner = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(stroke, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(inner, 10, 10);
}

} // namespace vantorel
