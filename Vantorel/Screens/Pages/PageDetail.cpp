#include <Vantorel/Screens/Pages/FactRow.h>
#include <Vantorel/Screens/Pages/PageDetail.h>
#include <Vantorel/Screens/Pages/PagesColours.h>
#include <VantorelCore/Support/RawValueEnum.h>
#include <VantorelModel/Screens/PageDetailSections.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantorel {

namespace {

QLabel* plainLabel(const std::string& text, QWidget* parent) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void scaleFont(QWidget* widget, double factor, bool bold = false) {
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setBold(bold);
    widget->setFont(font);
}

void useSecondaryColour(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText,
                     pagesTextColour(CellTextRole::secondary, widget->palette()));
    widget->setPalette(palette);
}

QPushButton* smallButton(const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    scaleFont(button, 0.92);
    return button;
}

// A headed block of the detail, titled in the headline font.
QWidget* sectionWidget(const PageDetailSection& section, QWidget* parent) {
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("detailSection"));
    block->setAccessibleName(QString::fromStdString(section.title));
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QLabel* title = plainLabel(section.title, block);
    title->setObjectName(QStringLiteral("sectionTitle"));
    scaleFont(title, 1.0, true);
    layout->addWidget(title);

    if (const auto* rows = std::get_if<std::vector<FactRowContent>>(&section.content)) {
        for (const FactRowContent& row : *rows)
            layout->addWidget(new FactRow(row.label, row.value, row.help, block));
    } else if (const auto* headings = std::get_if<std::vector<HeadingLine>>(&section.content)) {
        for (const HeadingLine& heading : *headings) {
            auto* line = new QHBoxLayout;
            line->setContentsMargins(0, 0, 0, 0);
            line->addSpacing(heading.indent);
            QLabel* text = plainLabel(heading.text, block);
            text->setObjectName(QStringLiteral("headingLine"));
            text->setWordWrap(true);
            text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            // At most two lines.
            text->setMaximumHeight(2 * text->fontMetrics().lineSpacing());
            line->addWidget(text, 1);
            layout->addLayout(line);
        }
    } else if (const auto* findings = std::get_if<std::vector<FindingLine>>(&section.content)) {
        for (const FindingLine& finding : *findings) {
            auto* line = new QHBoxLayout;
            line->setContentsMargins(0, 0, 0, 0);
            line->setAlignment(Qt::AlignTop);
            QLabel* badge = plainLabel("\u25CF", block);
            badge->setObjectName(QStringLiteral("severityBadge"));
            badge->setAccessibleName(QString::fromUtf8(enumLabel(finding.severity).data(),
                                                       enumLabel(finding.severity).size()));
            QPalette palette = badge->palette();
            palette.setColor(QPalette::WindowText,
                             pagesSeverityColour(finding.severity, badge->palette()));
            badge->setPalette(palette);
            line->addWidget(badge, 0, Qt::AlignTop);

            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            QLabel* issueTitle = plainLabel(finding.title, block);
            issueTitle->setObjectName(QStringLiteral("findingTitle"));
            issueTitle->setWordWrap(true);
            QLabel* detail = plainLabel(finding.detail, block);
            detail->setObjectName(QStringLiteral("findingDetail"));
            detail->setWordWrap(true);
            detail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            scaleFont(detail, 0.85);
            useSecondaryColour(detail);
            texts->addWidget(issueTitle);
            texts->addWidget(detail);
            line->addLayout(texts, 1);
            layout->addLayout(line);
        }
    } else if (const auto* word = std::get_if<SecondaryText>(&section.content)) {
        QLabel* text = plainLabel(word->text, block);
        text->setObjectName(QStringLiteral("secondaryText"));
        useSecondaryColour(text);
        layout->addWidget(text);
    }
    return block;
}

} // namespace

PageDetail::PageDetail(const ScreenServices& services, const PageDetailInput& input,
                       QWidget* parent)
    : QWidget(parent)
    , m_opener(services.opener)
    , m_clipboard(services.clipboard)
    , m_url(input.page->url) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);

    QLabel* url = plainLabel(m_url, this);
    url->setObjectName(QStringLiteral("pageURL"));
    url->setWordWrap(true);
    url->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    url->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    scaleFont(url, 1.0, true);
    layout->addWidget(url);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    QPushButton* open = smallButton(tr("Open in Browser"), this);
    open->setObjectName(QStringLiteral("openInBrowser"));
    QPushButton* copy = smallButton(tr("Copy URL"), this);
    copy->setObjectName(QStringLiteral("copyURL"));
    // The requested URL, not where its redirects ended.
    connect(open, &QPushButton::clicked, this, [this] { m_opener->open(m_url); });
    connect(copy, &QPushButton::clicked, this, [this] { m_clipboard->copy(m_url); });
    buttons->addWidget(open);
    buttons->addWidget(copy);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    for (const PageDetailSection& section :
         pageDetailSections(*input.page, input.findings, input.facts, input.indexingStatus,
                            services.locale->now(), *services.locale))
        layout->addWidget(sectionWidget(section, this));
    layout->addStretch(1);
}

} // namespace vantorel
