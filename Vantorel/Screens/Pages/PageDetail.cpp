/*
 * Builds the inspector of one page in a single pass. The constructor places the URL and its two
 * buttons, then asks pageDetailSections for the sections and wraps each in a DetailSection. What a
 * section holds is a variant, and sectionContent picks the function that turns it into a widget.
 * Afterwards only the button handlers run, on the members copied at the start.
 */
#include <Vantorel/Kit/ClampedLabel.h>
#include <Vantorel/Kit/CopyButton.h>
#include <Vantorel/Kit/DetailSection.h>
#include <Vantorel/Kit/PlainText.h>
#include <Vantorel/Kit/SelectableValues.h>
#include <Vantorel/Kit/SeverityBadge.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Kit/WrappingText.h>
#include <Vantorel/Screens/Pages/FactRow.h>
#include <Vantorel/Screens/Pages/PageDetail.h>
#include <VantorelModel/Screens/PageDetailSections.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantorel {

namespace {

QPushButton* smallButton(const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    Theme::applyButtonStyle(*button, Theme::ButtonStyle::small);
    return button;
}

// An empty column to fill, `spacing` apart.
QVBoxLayout* newColumn(QWidget*& content, int spacing) {
    // The widget starts without a parent, so whoever receives it must place it in one that will
    // own it. Callers need both the widget and its layout, hence the reference parameter beside
    // the return value.
    content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QWidget* factRows(const std::vector<FactRowContent>& rows) {
    QWidget* content = nullptr;
    QVBoxLayout* layout = newColumn(content, 8);
    for (const FactRowContent& row : rows)
        layout->addWidget(new FactRow(row.label, row.value, row.help, content));
    return content;
}

QWidget* headingLines(const std::vector<HeadingLine>& headings) {
    QWidget* content = nullptr;
    QVBoxLayout* layout = newColumn(content, 4);
    for (const HeadingLine& heading : headings) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        // The indent is a fixed spacer in front of the text, so a wrapped second line starts below
        // the first and not at the left edge.
        line->addSpacing(heading.indent);
        auto* text = new ClampedLabel(content, 2);
        text->setObjectName(QStringLiteral("headingLine"));
        text->setText(QString::fromStdString(heading.text));
        line->addWidget(text, 1);
        layout->addLayout(line);
    }
    return content;
}

QWidget* findingLines(const std::vector<FindingLine>& findings) {
    QWidget* content = nullptr;
    QVBoxLayout* layout = newColumn(content, 8);
    for (const FindingLine& finding : findings) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        // Aligned to the top, the badge stays beside the title when title or detail run over
        // several lines.
        line->addWidget(new SeverityBadge(finding.severity, false, content), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel* issueTitle = plainLabel(qtText(finding.title), content);
        issueTitle->setObjectName(QStringLiteral("findingTitle"));
        issueTitle->setWordWrap(true);
        auto* detail = new WrappingText(QString::fromStdString(finding.detail), content);
        detail->setObjectName(QStringLiteral("findingDetail"));
        detail->setFont(Theme::font(Theme::TextStyle::caption));
        Theme::setSecondaryText(*detail);
        texts->addWidget(issueTitle);
        texts->addWidget(detail);
        // The stretch gives the texts all the width the badge leaves.
        line->addLayout(texts, 1);
        layout->addLayout(line);
    }
    return content;
}

// Tries the alternatives one by one. What passes the three tests must be SecondaryText, because
// std::get throws std::bad_variant_access on anything else; a new kind of content needs its own
// branch before it.
QWidget* sectionContent(const PageDetailSection& section) {
    if (const auto* rows = std::get_if<std::vector<FactRowContent>>(&section.content))
        return factRows(*rows);
    if (const auto* headings = std::get_if<std::vector<HeadingLine>>(&section.content))
        return headingLines(*headings);
    if (const auto* findings = std::get_if<std::vector<FindingLine>>(&section.content))
        return findingLines(*findings);
    QLabel* word = plainLabel(qtText(std::get<SecondaryText>(section.content).text));
    word->setObjectName(QStringLiteral("secondaryText"));
    Theme::setSecondaryText(*word);
    return word;
}

} // namespace

// input.page must not be null: it is dereferenced already in the initialiser list. The page is
// read only while the constructor runs, and the URL is copied, so the buttons keep working after
// the results it came from are replaced.
PageDetail::PageDetail(const ScreenServices& services, const PageDetailInput& input,
                       QWidget* parent)
    : QWidget(parent)
    , m_opener(services.opener)
    , m_clipboard(services.clipboard)
    , m_url(input.page->url) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);

    auto* url = new WrappingText(QString::fromStdString(m_url), this);
    url->setObjectName(QStringLiteral("pageURL"));
    url->setFont(Theme::font(Theme::TextStyle::headline));
    layout->addWidget(url);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    QPushButton* open = smallButton(tr("Open in Browser"), this);
    open->setObjectName(QStringLiteral("openInBrowser"));
    // The requested URL, not where its redirects ended.
    auto* copy = new CopyButton(
        tr("Copy URL"), [this] { return m_url; }, m_clipboard, services.timing.copyMark, this);
    Theme::applyButtonStyle(*copy, Theme::ButtonStyle::small);
    copy->setObjectName(QStringLiteral("copyURL"));
    // With this as the context, the connection ends with the widget, so the handler can't run on a
    // deleted one.
    connect(open, &QPushButton::clicked, this, [this] { m_opener->open(m_url); });
    buttons->addWidget(open);
    buttons->addWidget(copy);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // The current time is handed in together with the locale, so the section rules don't have to
    // read a clock. The sections appear in the order the rules return them.
    for (const PageDetailSection& section :
         pageDetailSections(*input.page, input.findings, input.facts, input.indexingStatus,
                            services.locale->now(), *services.locale))
        layout->addWidget(new DetailSection(QString::fromStdString(section.title),
                                            sectionContent(section), this));
    // Takes up the spare height, so a page with few sections keeps them at the top.
    layout->addStretch(1);
    // Created last, when the URL and all sections are already children of this widget.
    m_values = new SelectableValues(*this);
}

} // namespace vantorel
