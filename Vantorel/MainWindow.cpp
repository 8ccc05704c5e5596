#include <Vantorel/AppMenus.h>
#include <Vantorel/MainWindow.h>
#include <VantorelCore/Support/BuildInfo.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QStyle>
#include <QVBoxLayout>

namespace vantorel {
namespace {

QString text(std::string_view value) {
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

QLabel* plainLabel(const QString& value, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setText(value);
    return label;
}

// The start-up failure: a warning symbol, the title and the message, no action.
QWidget* failureScreen(const std::string& message, QWidget* parent) {
    auto* screen = new QWidget(parent);
    auto* layout = new QVBoxLayout(screen);
    layout->addStretch();
    auto* symbol = new QLabel(screen);
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setPixmap(screen->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    layout->addWidget(symbol);
    QLabel* title = plainLabel(QString::fromUtf8(MainWindow::failureTitle), screen);
    title->setObjectName(QStringLiteral("failureTitle"));
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    title->setFont(font);
    layout->addWidget(title);
    QLabel* detail = plainLabel(text(message), screen);
    detail->setObjectName(QStringLiteral("failureMessage"));
    layout->addWidget(detail);
    layout->addStretch();
    return screen;
}

} // namespace

MainWindow::MainWindow(std::shared_ptr<AppModel> model, std::optional<std::string> startupError,
                       QWidget* parent)
    : QMainWindow(parent)
    , m_model(std::move(model)) {
    setWindowTitle(text(BuildInfo::displayName));
    setMinimumSize(860, 560);
    resize(1180, 760);
    if (m_model) {
        // The result screens come here; until then the window stays plain.
        setCentralWidget(plainLabel(QStringLiteral("No website selected"), this));
        m_menus = new AppMenus(m_model, menuBar(), this);
        m_modelChanged = m_model->changed.connect([this](AppModel::Property property) {
            if (property == AppModel::Property::lastError ||
                property == AppModel::Property::isShowingNewScan)
                showLastError();
        });
    } else if (startupError) {
        setCentralWidget(failureScreen(*startupError, this));
    } else {
        setCentralWidget(new QWidget(this));
    }
}

MainWindow::~MainWindow() = default;

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_model || m_launchStarted)
        return;
    m_launchStarted = true;
    m_model->launch([this] { m_launched = true; });
}

void MainWindow::showLastError() {
    // The new-scan sheet shows its messages itself.
    if (m_alert || !m_model->lastError() || m_model->isShowingNewScan())
        return;
    m_alert = new QMessageBox(QMessageBox::Warning, text(BuildInfo::displayName),
                              text(*m_model->lastError()), QMessageBox::Ok, this);
    m_alert->setTextFormat(Qt::PlainText);
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_alert, &QMessageBox::finished, this, [this] { m_model->setLastError(std::nullopt); });
    m_alert->open();
}

} // namespace vantorel
