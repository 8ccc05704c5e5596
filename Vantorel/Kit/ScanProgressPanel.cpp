/*
 * Shows the state of a running scan as labels, and offers a stop button when there is something to
 * call. The constructor builds the widgets and their layout once. After that the setters replace
 * the stored progress or callback and call render(), which writes the changing texts and
 * visibilities from those two members, so no setter touches a label itself.
 */
#include <Vantorel/Kit/BusySpinner.h>
#include <Vantorel/Kit/ElidedLabel.h>
#include <Vantorel/Kit/ScanProgressPanel.h>
#include <Vantorel/Kit/Theme.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantorel {

namespace {

// The plain text format shows anything that looks like markup as written. The captions pass an
// empty name; the labels that render() fills get one of their own.
QLabel* plainLabel(QWidget* parent, const QString& name, const QString& text = {}) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

} // namespace

ScanProgressPanel::ScanProgressPanel(LocaleServices locale, std::optional<ScanProgress> progress,
                                     std::function<void()> onCancel, QWidget* parent)
    : RoundedPanel(parent, 10)
    , m_locale(std::move(locale))
    , m_progress(std::move(progress))
    , m_onCancel(std::move(onCancel))
    , m_spinner(new BusySpinner(this))
    , m_title(plainLabel(this, QStringLiteral("progressTitle")))
    , m_stop(new QPushButton(tr("Stop Scan"), this))
    , m_discovered(plainLabel(this, QStringLiteral("pagesDiscovered")))
    , m_fetched(plainLabel(this, QStringLiteral("pagesFetched")))
    , m_issues(plainLabel(this, QStringLiteral("issuesFound")))
    , m_url(new ElidedLabel(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->addWidget(m_spinner, 0, Qt::AlignVCenter);
    m_title->setFont(Theme::font(Theme::TextStyle::headline));
    header->addWidget(m_title, 0, Qt::AlignVCenter);
    header->addStretch(1);
    m_stop->setObjectName(QStringLiteral("stopScanButton"));
    Theme::applyButtonStyle(*m_stop, Theme::ButtonStyle::plain);
    // The callback is looked up at the click, so setOnCancel can replace it without a new
    // connection.
    connect(m_stop, &QPushButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
    header->addWidget(m_stop, 0, Qt::AlignVCenter);
    layout->addLayout(header);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(6);
    const QString captions[] = {tr("Pages discovered"), tr("Pages fetched"), tr("Issues found")};
    QLabel* values[] = {m_discovered, m_fetched, m_issues};
    // Row n pairs captions[n] with values[n], so both arrays must keep the same order and the same
    // length as the loop's bound.
    for (int row = 0; row < 3; ++row) {
        auto* caption = plainLabel(this, QString(), captions[row]);
        Theme::setSecondaryText(*caption);
        grid->addWidget(caption, row, 0, Qt::AlignLeading | Qt::AlignVCenter);
        grid->addWidget(values[row], row, 1, Qt::AlignLeading | Qt::AlignVCenter);
    }
    Theme::setSecondaryText(*m_issues);
    // Column 2 holds no widget and takes the spare width, which keeps each value next to its
    // caption.
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);

    m_url->setObjectName(QStringLiteral("currentURL"));
    m_url->setFont(Theme::font(Theme::TextStyle::callout, true));
    Theme::setSecondaryText(*m_url);
    // The line keeps its room before the first URL comes, so that the panel,
    // its Stop Scan button and what sits around it do not move when it does.
    QSizePolicy urlPolicy = m_url->sizePolicy();
    urlPolicy.setRetainSizeWhenHidden(true);
    m_url->setSizePolicy(urlPolicy);
    layout->addWidget(m_url);

    // The title, the counts and the issue text are still empty up to here; this first call fills
    // them and settles whether the button and the URL show.
    render();
}

// An empty value is allowed: the title falls back to the crawling text, both counts show zero and
// the URL line is hidden.
void ScanProgressPanel::setProgress(std::optional<ScanProgress> progress) {
    m_progress = std::move(progress);
    render();
}

void ScanProgressPanel::setOnCancel(std::function<void()> onCancel) {
    m_onCancel = std::move(onCancel);
    render();
}

QString ScanProgressPanel::title(const std::optional<ScanProgress>& progress) {
    if (!progress)
        return tr("Crawling…");
    // Without a default case a compiler can warn when a phase is added to the enumeration; the
    // return after the switch covers a value outside it.
    switch (progress->phase) {
    case ScanProgress::Phase::crawling:
        return tr("Crawling…");
    case ScanProgress::Phase::analyzing:
        return tr("Analyzing pages…");
    case ScanProgress::Phase::saving:
        return tr("Saving results…");
    }
    return tr("Crawling…");
}

// The text depends only on the phase; no issue number is read from the progress.
QString ScanProgressPanel::issuesText(const std::optional<ScanProgress>& progress) {
    if (progress && progress->phase == ScanProgress::Phase::crawling)
        return tr("Counted once all pages are fetched");
    return tr("Analyzing…");
}

// Everything is set anew from the members on each call, so calling it again with nothing changed
// does no harm.
void ScanProgressPanel::render() {
    m_title->setText(title(m_progress));
    m_stop->setVisible(static_cast<bool>(m_onCancel));
    m_discovered->setText(
        QString::fromStdString(m_locale.groupedInteger(m_progress ? m_progress->discovered : 0)));
    m_fetched->setText(
        QString::fromStdString(m_locale.groupedInteger(m_progress ? m_progress->fetched : 0)));
    m_issues->setText(issuesText(m_progress));
    // The URL as it is, not shortened to its path.
    const bool hasURL = m_progress && m_progress->currentURL;
    // The URL is read only when both the progress and its URL are present. Otherwise the old text
    // is cleared, so a hidden line keeps no stale address.
    m_url->setText(hasURL ? QString::fromStdString(*m_progress->currentURL) : QString());
    m_url->setVisible(hasURL);
}

} // namespace vantorel
