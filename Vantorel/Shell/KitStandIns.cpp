/*
 * Builds small plain Qt widgets and fills their texts. Text comes in as UTF-8, goes through qtText
 * and lands on labels made by plainLabel, so markup in a title, message or URL shows as the
 * characters it is made of. The two make functions keep no state: what they return belongs to the
 * parent passed in. ProgressPanel builds its rows once in the constructor, and setProgress then
 * rewrites the same labels from each snapshot, with counts formatted by the shared locale
 * services.
 */
#include <Vantorel/Shell/KitStandIns.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantorel {

QString qtText(std::string_view text) {
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Set before the text, so that QLabel's default guess between plain and rich text is never
    // applied to it.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QWidget* makeEmptyState(const std::string& title, const std::string& /*symbol*/,
                        const std::string& message, const std::string& actionTitle,
                        std::function<void()> action, QWidget* parent) {
    auto* state = new QWidget(parent);
    auto* layout = new QVBoxLayout(state);
    layout->addStretch();
    QLabel* headline = plainLabel(qtText(title), state);
    headline->setObjectName(QStringLiteral("emptyStateTitle"));
    QFont font = headline->font();
    font.setBold(true);
    // Relative to the font the label starts with: 10 points become 13.
    font.setPointSizeF(font.pointSizeF() * 1.3);
    headline->setFont(font);
    headline->setAlignment(Qt::AlignCenter);
    layout->addWidget(headline);
    QLabel* text = plainLabel(qtText(message), state);
    text->setObjectName(QStringLiteral("emptyStateMessage"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text);
    // Both are needed: a title without a callable would give a button that throws
    // std::bad_function_call when clicked.
    if (!actionTitle.empty() && action) {
        auto* button = new QPushButton(qtText(actionTitle), state);
        button->setObjectName(QStringLiteral("emptyStateAction"));
        // With `state` as the context object, the connection ends with the widget. `action` is
        // moved from here, so it can't be used further down.
        QObject::connect(button, &QPushButton::clicked, state, std::move(action));
        layout->addWidget(button, 0, Qt::AlignCenter);
    }
    // Pairs with the stretch at the top, which keeps the block centred vertically at any height.
    layout->addStretch();
    return state;
}

QWidget* makeSpinner(QWidget* parent) {
    auto* spinner = new QProgressBar(parent);
    // An equal minimum and maximum of 0 puts QProgressBar into its busy mode, with no percentage
    // to show.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(120);
    return spinner;
}

ProgressPanel::ProgressPanel(std::shared_ptr<const LocaleServices> locale,
                             std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent)
    , m_locale(std::move(locale)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto* header = new QHBoxLayout;
    m_title = plainLabel(QString(), this);
    m_title->setObjectName(QStringLiteral("progressTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    header->addWidget(m_title);
    header->addStretch();
    // An empty callback leaves the button out, so the header holds the title alone.
    if (onCancel) {
        auto* stop = new QPushButton(QStringLiteral("Stop Scan"), this);
        stop->setObjectName(QStringLiteral("progressStopScan"));
        stop->setFlat(true);
        connect(stop, &QPushButton::clicked, this, std::move(onCancel));
        header->addWidget(stop);
    }
    layout->addLayout(header);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(6);
    // Puts a fixed caption in column 0 and an empty label in column 1, and returns the latter for
    // setProgress to fill. Capturing by reference is fine as it runs only inside this constructor.
    const auto row = [&](int index, const char* caption) {
        grid->addWidget(plainLabel(QString::fromUtf8(caption), this), index, 0);
        QLabel* value = plainLabel(QString(), this);
        grid->addWidget(value, index, 1);
        return value;
    };
    m_discovered = row(0, "Pages discovered");
    m_fetched = row(1, "Pages fetched");
    m_issues = row(2, "Issues found");
    // Column 2 holds nothing and takes the spare width, so the values stay close to their
    // captions.
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    m_url = plainLabel(QString(), this);
    m_url->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_url);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::AlternateBase);
    // Comes last because it writes to every label made above and formats through m_locale. Until a
    // first snapshot arrives the panel reads "Crawling…" with both counts at 0 and the URL line
    // hidden.
    setProgress(std::nullopt);
}

void ProgressPanel::setProgress(const std::optional<ScanProgress>& progress) {
    const ScanProgress::Phase phase = progress ? progress->phase : ScanProgress::Phase::crawling;
    switch (phase) {
    case ScanProgress::Phase::crawling:
        m_title->setText(QStringLiteral("Crawling\u2026"));
        break;
    case ScanProgress::Phase::analyzing:
        m_title->setText(QStringLiteral("Analyzing pages\u2026"));
        break;
    case ScanProgress::Phase::saving:
        m_title->setText(QStringLiteral("Saving results\u2026"));
        break;
    }
    m_discovered->setText(qtText(m_locale->groupedInteger(progress ? progress->discovered : 0)));
    m_fetched->setText(qtText(m_locale->groupedInteger(progress ? progress->fetched : 0)));
    m_issues->setText(progress && phase == ScanProgress::Phase::crawling
                          ? QStringLiteral("Counted once all pages are fetched")
                          : QStringLiteral("Analyzing\u2026"));
    // Both the snapshot and its URL may be absent; the dereference below relies on this one test
    // for both.
    const bool hasURL = progress && progress->currentURL;
    m_url->setVisible(hasURL);
    m_url->setText(hasURL ? qtText(*progress->currentURL) : QString());
}

} // namespace vantorel
