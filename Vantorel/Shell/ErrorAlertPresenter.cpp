#include <Vantorel/Kit/DialogOwner.h>
#include <Vantorel/Kit/PlainText.h>
#include <Vantorel/Shell/ErrorAlertPresenter.h>
#include <VantorelModel/Screens/MainWindowState.h>

#include <QMessageBox>
#include <QWidget>

namespace vantorel {

ErrorAlertPresenter::ErrorAlertPresenter(std::shared_ptr<AppModel> model, QWidget* window,
                                         std::function<bool()> isShowingOnboarding)
    : QObject(window)
    , m_model(std::move(model))
    , m_window(window)
    , m_isShowingOnboarding(std::move(isShowingOnboarding)) {
    m_modelChanged = m_model->changed.connect([this](AppModel::Property property) {
        if (property == AppModel::Property::lastError ||
            property == AppModel::Property::isShowingNewScan)
            update();
    });
}

void ErrorAlertPresenter::update() {
    const std::optional<std::string>& message = m_model->lastError();
    if (m_alert) {
        // Open already: it shows the latest message (empty once cleared).
        m_alert->setText(qtText(message.value_or(std::string())));
        return;
    }
    if (!MainWindowState::presentsAlert(message, m_model->isShowingNewScan(),
                                        m_isShowingOnboarding && m_isShowingOnboarding()))
        return;
    // Over a sheet that is up (a comparison), not behind it.
    m_alert = new QMessageBox(QMessageBox::Warning, QString::fromUtf8(MainWindowState::alertTitle),
                              qtText(*message), QMessageBox::Ok, dialogOwner(m_window));
    m_alert->setObjectName(QStringLiteral("errorAlert"));
    makePlainText(*m_alert);
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_alert, &QMessageBox::finished, this, [this] {
        // Closed for the presenter at once: a message stored before the box is
        // deleted raises a new one.
        m_alert = nullptr;
        m_model->setLastError(std::nullopt);
    });
    m_alert->open();
}

} // namespace vantorel
