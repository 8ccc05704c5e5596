/*
 * Shows one finding as a scrolling column of sections. showFinding() stores the model and
 * rebuild() makes the whole column anew from its texts, except for the two evidence blocks, which
 * are carried over while the finding and its JavaScript dependency stay the same. That keeps the
 * rows a reader has expanded when only other parts of the model change. The order in rebuild()
 * matters: the kept blocks must sit in the new column before setWidget() deletes the old one.
 */
#include <Vantorel/Kit/CopyButton.h>
#include <Vantorel/Kit/DetailSection.h>
#include <Vantorel/Kit/SelectableValues.h>
#include <Vantorel/Kit/SeverityBadge.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Kit/WrappingText.h>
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
using Style = Theme::TextStyle;

namespace {

// A detail block: its heading over a column of the given widgets.
DetailSection* section(std::string_view title, const QString& name, QWidget* parent,
                       QVBoxLayout*& column) {
    // Made without a parent and handed to the DetailSection. The caller gets the inner column back
    // through the reference and fills it after this returns.
    auto* content = new QWidget;
    column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* block = new DetailSection(qtText(title), content, parent);
    block->setObjectName(name);
    return block;
}

// Returns the widget with its own type, so that it can be named in the middle of an expression.
template <typename Widget>
Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

FindingDetail::FindingDetail(ScreenServices services, QWidget* parent)
    : ContainerScrollArea(parent)
    , m_services(std::move(services)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_values = new SelectableValues(*this);
}

void FindingDetail::showFinding(const FindingDetailModel& model) {
    // An equal model leaves the present widgets alone. Before the first finding m_model is empty,
    // which equals no model, so the first call always builds.
    if (m_model == model)
        return;
    if (!m_model || m_model->finding != model.finding ||
        m_model->javaScriptDependency != model.javaScriptDependency) {
        // rebuild() makes a block only where its pointer is null, so both members have to read as
        // null once their widgets are deleted.
        delete m_evidence;
        delete m_siteAssessment;
    }
    m_model = model;
    rebuild();
}

// Needs m_model to be set, as it is dereferenced at once.
void FindingDetail::rebuild() {
    const FindingDetailTexts texts = FindingDetailTexts::of(*m_model, *m_services.locale);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    column->addWidget(named(new SeverityBadge(texts.severity, true, content), "severity"), 0,
                      Qt::AlignLeft);
    column->addWidget(
        named(plainLabel(qtText(texts.title), styleFont(Style::title2, QFont::DemiBold)), "title"));

    // Each call of section() points this at the column of the section just made, so the lines
    // added next go there. Moving an addWidget() past the following section() call would put its
    // widget under the wrong heading.
    QVBoxLayout* lines = nullptr;
    column->addWidget(
        section(FindingDetailTexts::pageTitle, QStringLiteral("page"), content, lines));
    lines->addWidget(named(
        wrappingValue(qtText(texts.url), styleFont(Style::callout, QFont::Normal, true)), "url"));
    if (texts.indexability) {
        QLabel* indexability = named(
            plainLabel(qtText(*texts.indexability), styleFont(Style::caption)), "indexability");
        Theme::setSecondaryText(*indexability);
        // Qt wraps tooltips only when they are rich text; the conversion makes a long explanation
        // wrap and escapes any markup characters in it.
        indexability->setToolTip(Qt::convertFromPlainText(qtText(PageIndexability::explanation)));
        lines->addWidget(indexability);
    }
    auto* actions = new QHBoxLayout;
    auto* open = named(new QPushButton(qtText(FindingDetailTexts::openTitle)), "openInBrowser");
    // Both handlers hold their own copy of the URL and do not read m_model when pressed.
    const std::string url = m_model->finding.url;
    auto* copy = named(new CopyButton(
                           qtText(FindingDetailTexts::copyURLTitle), [url] { return url; },
                           m_services.clipboard, m_services.timing.copyMark),
                       "copyURL");
    Theme::applyButtonStyle(*open, Theme::ButtonStyle::small);
    Theme::applyButtonStyle(*copy, Theme::ButtonStyle::small);
    connect(open, &QPushButton::clicked, this,
            [opener = m_services.opener, url] { opener->open(url); });
    actions->addWidget(open);
    actions->addWidget(copy);
    actions->addStretch(1);
    lines->addLayout(actions);

    column->addWidget(
        section(FindingDetailTexts::foundTitle, QStringLiteral("found"), content, lines));
    lines->addWidget(named(wrappingValue(qtText(texts.detail), styleFont(Style::body)), "detail"));
    if (texts.subject) {
        WrappingText* subject = named(
            wrappingValue(qtText(*texts.subject), styleFont(Style::callout, QFont::Normal, true)),
            "subject");
        Theme::setSecondaryText(*subject);
        lines->addWidget(subject);
    }
    if (texts.source) {
        QLabel* source =
            named(plainLabel(qtText(*texts.source), styleFont(Style::caption)), "source");
        Theme::setSecondaryText(*source);
        lines->addWidget(source);
    }

    // Still set when showFinding() kept the block; the same widget then goes into the new column.
    // The block takes part in no other update, so anything it shows must be covered by the
    // comparison in showFinding().
    if (!m_evidence)
        m_evidence =
            new EvidenceSection(m_model->finding, m_services.clipboard, m_services.timing.copyMark);
    if (!m_siteAssessment)
        m_siteAssessment =
            new SiteAssessmentSection(m_model->finding, m_model->javaScriptDependency,
                                      m_services.clipboard, m_services.timing.copyMark);
    column->addWidget(m_evidence);
    column->addWidget(m_siteAssessment);
    // A change of parent hides a widget, so a carried-over block has to be shown again. An empty
    // block stays hidden.
    m_evidence->setVisible(!m_evidence->isEmpty());
    m_siteAssessment->setVisible(!m_siteAssessment->isEmpty());

    column->addWidget(section(FindingDetailTexts::whyTitle, QStringLiteral("why"), content, lines));
    lines->addWidget(
        named(plainLabel(qtText(texts.explanation), styleFont(Style::body)), "explanation"));
    column->addWidget(section(FindingDetailTexts::fixTitle, QStringLiteral("fix"), content, lines));
    lines->addWidget(
        named(plainLabel(qtText(texts.remediation), styleFont(Style::body)), "remediation"));

    if (texts.sameIssue) {
        QLabel* same =
            named(plainLabel(qtText(*texts.sameIssue), styleFont(Style::body)), "sameIssue");
        Theme::setSecondaryText(*same);
        column->addWidget(same);
    }
    WrappingText* code = named(
        wrappingValue(qtText(texts.issueCode), styleFont(Style::caption, QFont::Normal, true)),
        "issueCode");
    Theme::setTertiaryText(*code);
    column->addWidget(code);
    column->addStretch(1);

    // The evidence blocks moved into the new column before the old one goes.
    setWidget(content);
    // Comes last, when the new column has replaced the old one and its value widgets are in place.
    m_values->refresh();
}

} // namespace vantorel
