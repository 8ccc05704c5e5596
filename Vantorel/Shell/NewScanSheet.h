#pragma once

// The sheet where a scan starts: "New Scan", the address form, the
// model's message in red under it, and Cancel beside "Start SEO Audit".
// It holds the view state only; the presenter that opened it makes the
// start call and closes it after a successful start.

#include <Vantorel/Kit/RenderQueue.h>
#include <Vantorel/Kit/ScreenServices.h>
#include <VantorelModel/Screens/NewScanSheetState.h>

#include <QDialog>

class QLabel;
class QPushButton;

namespace vantorel {

class ScanAddressForm;

class NewScanSheet : public QDialog {
    Q_OBJECT

public:
    explicit NewScanSheet(ScreenServices services, QWidget* parent = nullptr);

    NewScanSheetState& state() { return m_state; }
    ScanAddressForm* form() const { return m_form; }
    QPushButton* startButton() const { return m_start; }
    QPushButton* cancelButton() const { return m_cancel; }
    QWidget* errorRow() const { return m_errorRow; }
    QLabel* errorLabel() const { return m_error; }
    // The options a start uses now.
    AppModel::ScanOptions options() const;

    void render();

signals:
    // "Start SEO Audit", or Return: once per press, whatever the state.
    void startRequested();

private:
    // As tall as what it shows, at once: its top (and title) stays where it
    // is, and nothing inside is squeezed or spread in between.
    void fitHeight();

    ScreenServices m_services;
    NewScanSheetState m_state;
    RenderQueue m_renderQueue;
    Connection m_modelChanged;
    Connection m_settingsChanged;
    ScanAddressForm* m_form;
    QWidget* m_errorRow;
    QLabel* m_error;
    QPushButton* m_cancel;
    QPushButton* m_start;
};

} // namespace vantorel
