#pragma once

// The window's alert titled "Vantorel" for the model's message: up while a
// message is stored and neither the new-scan sheet nor onboarding shows it
// inline, its text following the stored message while open, and the
// message cleared however it is closed.

#include <VantorelModel/App/AppModel.h>

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
class QWidget;

namespace vantorel {

class ErrorAlertPresenter : public QObject {
    Q_OBJECT

public:
    // `isShowingOnboarding` tells whether the window shows onboarding (or
    // anything else in place of the main view) at the moment.
    ErrorAlertPresenter(std::shared_ptr<AppModel> model, QWidget* window,
                        std::function<bool()> isShowingOnboarding);

    QMessageBox* alert() const { return m_alert; }
    // Raises, updates or leaves the alert as the model's state asks.
    void update();

private:
    std::shared_ptr<AppModel> m_model;
    QWidget* m_window;
    std::function<bool()> m_isShowingOnboarding;
    QPointer<QMessageBox> m_alert;
    Connection m_modelChanged;
};

} // namespace vantorel
