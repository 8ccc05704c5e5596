#include <Vantorel/Screens/Issues/EvidenceSection.h>
#include <Vantorel/Screens/Issues/FindingDetail.h>
#include <Vantorel/Screens/Issues/IssuesStyle.h>
#include <Vantorel/Screens/Issues/SiteAssessmentSection.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantorel {

using namespace IssuesStyle;

namespace {

// A heading over its content, spaced as every detail block.
QWidget* section(std::string_view title, const QString& name, QWidget* parent) {
    auto* block = new QWidget(parent);
    block->setObjectName(name);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel* heading = plainLabel(fromUTF8(title), headline(), block);
    heading->setObjectName(QStringLiteral("sectionTitle"));
    column->addWidget(heading);
    return block;
}

QLabel* named(QLabel* label, const char* name) {
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

FindingDetail::FindingDetail(ScreenServices services, QWidget* parent)
    : QScrollArea(parent)
    , m_services(std::move(services)) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void FindingDetail::showFinding(const FindingDetailModel& model) {
    if (m_model == model)
        return;
    if (!m_model || m_model->finding != model.finding ||
        m_model->javaScriptDependency != model.javaScriptDependency) {
        delete m_evidence;
        delete m_siteAssessment;
    }
    m_model = model;
    rebuild();
}

void FindingDetail::rebuild() {
    const FindingDetailTexts texts = FindingDetailTexts::of(*m_model, *m_services.locale);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    QLabel* badge = plainLabel(fromUTF8(label(texts.severity)), headline(), content);
    badge->setObjectName(QStringLiteral("severity"));
    setTextColour(*badge, severityColour(texts.severity));
    column->addWidget(badge);
    column->addWidget(named(plainLabel(fromUTF8(texts.title), title2(), content), "title"));

    QWidget* page = section(FindingDetailTexts::pageTitle, QStringLiteral("page"), content);
    page->layout()->addWidget(
        named(selectableLabel(fromUTF8(texts.url), monospacedCallout()), "url"));
    if (texts.indexability) {
        QLabel* indexability =
            named(plainLabel(fromUTF8(*texts.indexability), caption()), "indexability");
        setTextColour(*indexability, secondary());
        indexability->setToolTip(Qt::convertFromPlainText(fromUTF8(PageIndexability::explanation)));
        page->layout()->addWidget(indexability);
    }
    auto* actions = new QHBoxLayout;
    auto* open = new QPushButton(fromUTF8(FindingDetailTexts::openTitle));
    open->setObjectName(QStringLiteral("openInBrowser"));
    auto* copy = new QPushButton(fromUTF8(FindingDetailTexts::copyURLTitle));
    copy->setObjectName(QStringLiteral("copyURL"));
    const std::string url = m_model->finding.url;
    connect(open, &QPushButton::clicked, this,
            [opener = m_services.opener, url] { opener->open(url); });
    connect(copy, &QPushButton::clicked, this,
            [clipboard = m_services.clipboard, url] { clipboard->copy(url); });
    actions->addWidget(open);
    actions->addWidget(copy);
    actions->addStretch(1);
    static_cast<QVBoxLayout*>(page->layout())->addLayout(actions);
    column->addWidget(page);

    QWidget* found = section(FindingDetailTexts::foundTitle, QStringLiteral("found"), content);
    found->layout()->addWidget(named(selectableLabel(fromUTF8(texts.detail), QFont()), "detail"));
    if (texts.subject) {
        QLabel* subject =
            named(selectableLabel(fromUTF8(*texts.subject), monospacedCallout()), "subject");
        setTextColour(*subject, secondary());
        found->layout()->addWidget(subject);
    }
    if (texts.source) {
        QLabel* source = named(plainLabel(fromUTF8(*texts.source), caption()), "source");
        setTextColour(*source, secondary());
        found->layout()->addWidget(source);
    }
    column->addWidget(found);

    if (!m_evidence)
        m_evidence = new EvidenceSection(m_model->finding, m_services.clipboard);
    if (!m_siteAssessment)
        m_siteAssessment = new SiteAssessmentSection(
            m_model->finding, m_model->javaScriptDependency, m_services.clipboard);
    column->addWidget(m_evidence);
    column->addWidget(m_siteAssessment);
    m_evidence->setVisible(!m_evidence->isEmpty());
    m_siteAssessment->setVisible(!m_siteAssessment->isEmpty());

    QWidget* why = section(FindingDetailTexts::whyTitle, QStringLiteral("why"), content);
    why->layout()->addWidget(
        named(plainLabel(fromUTF8(texts.explanation), QFont()), "explanation"));
    column->addWidget(why);
    QWidget* fix = section(FindingDetailTexts::fixTitle, QStringLiteral("fix"), content);
    fix->layout()->addWidget(
        named(plainLabel(fromUTF8(texts.remediation), QFont()), "remediation"));
    column->addWidget(fix);

    if (texts.sameIssue) {
        QLabel* same = named(plainLabel(fromUTF8(*texts.sameIssue), QFont()), "sameIssue");
        setTextColour(*same, secondary());
        column->addWidget(same);
    }
    QLabel* code =
        named(selectableLabel(fromUTF8(texts.issueCode), monospacedCaption()), "issueCode");
    setTextColour(*code, tertiary());
    column->addWidget(code);
    column->addStretch(1);

    // The evidence blocks move into the new column before the old one goes.
    setWidget(content);
}

} // namespace vantorel
