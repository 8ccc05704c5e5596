/*
 * Keeps at most one open sheet in step with the model's isShowingNewScan flag. update() opens or
 * closes the sheet, and the sheet's finished signal clears the flag again, so either side can end
 * it. A start request goes through start() to m_start, whose completion updates the model and, if
 * it still exists, the sheet that asked.
 */
#include <Vantorel/Shell/NewScanPresenter.h>
#include <Vantorel/Shell/NewScanSheet.h>

#include <QWidget>

namespace vantorel {

NewScanPresenter::NewScanPresenter(ScreenServices services, QWidget* window, Start start)
    : QObject(window)
    , m_services(std::move(services))
    , m_window(window)
    , m_start(std::move(start)) {
    if (!m_start)
        m_start = [model = m_services.model](const std::string& address,
                                             AppModel::ScanOptions options, Completion done) {
            model->startScan(address, options, std::move(done));
        };
    m_modelChanged = m_services.model->changed.connect([this](AppModel::Property property) {
        if (property == AppModel::Property::isShowingNewScan)
            update();
    });
}

void NewScanPresenter::update() {
    const bool showing = m_services.model->isShowingNewScan();
    if (!showing) {
        if (m_sheet)
            m_sheet->close();
        return;
    }
    if (m_sheet)
        return;
    // A message left from before is not this sheet's.
    m_services.model->setLastError(std::nullopt);
    auto* sheet = new NewScanSheet(m_services, m_window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &NewScanSheet::startRequested, this, [this, sheet] { start(sheet); });
    connect(sheet, &QDialog::finished, this, [this](int result) {
        // Gone for the presenter at once, so that the sheet can be asked for again
        // before this one is deleted.
        m_sheet = nullptr;
        // An accepted sheet leaves the message alone; only a dismissed one takes it along.
        if (result == QDialog::Rejected)
            m_services.model->setLastError(std::nullopt);
        // Follows the reset of m_sheet, so an update() set off by this change finds no sheet to
        // close again.
        m_services.model->setShowingNewScan(false);
    });
    m_sheet = sheet;
    sheet->open();
}

void NewScanPresenter::start(NewScanSheet* sheet) {
    // When the state refuses, nothing is sent and the sheet is left as it was.
    if (!sheet->state().beginStart())
        return;
    sheet->render();
    const std::string address = sheet->state().address;
    const AppModel::ScanOptions options = sheet->options();
    // The completion captures the model and a QPointer, not the presenter, so it can run after the
    // sheet or the presenter is gone.
    m_start(address, options,
            [from = QPointer<NewScanSheet>(sheet),
             model = m_services.model](std::optional<std::string> scanID) {
                if (from) {
                    from->state().isStarting = false;
                    from->render();
                }
                // No id means no scan began: the sheet, if still open, stays for another try.
                if (!scanID)
                    return;
                if (const auto section = NewScanSheetState::sectionAfterStart(model->section()))
                    model->setSection(*section);
                // Tested again because setSection() may have run other code. accept() then leads
                // to the finished handler above.
                if (from)
                    from->accept();
            });
}

} // namespace vantorel
