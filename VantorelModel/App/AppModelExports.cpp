// Exports and comparisons from the model.

#include <VantorelCore/Support/AtomicFileWriter.h>
#include <VantorelModel/App/AppModel.h>
#include <VantorelModel/App/UserMessages.h>
#include <VantorelModel/Platform/AppEnvironment.h>
#include <VantorelStore/Export/ScanExporter.h>

namespace vantorel {

// Saves scans and comparisons of two scans to files the user picks, and builds the comparison a
// screen shows. Both save paths pass a suggested name and a byte-producing function to one shared
// routine, which opens the dialog on the main thread, runs the producer on the background executor
// and reports back on the main thread. The dialog starts in the folder of the last successful
// export, kept in the settings. It falls back to the documents folder when that entry is missing,
// relative or no longer a directory.
std::filesystem::path AppModel::exportFolder() const {
    if (const std::optional<std::string> stored =
            m_services.settings->stringValue(exportFolderKey)) {
        const std::filesystem::path folder(*stored);
        std::error_code error;
        // With the error code, a folder that is gone or cannot be examined counts as "no" instead
        // of throwing.
        if (folder.is_absolute() && std::filesystem::is_directory(folder, error))
            return folder;
    }
    return documentsFolder();
}

void AppModel::rememberExportFolder(const std::filesystem::path& savedFile) {
    std::error_code error;
    // For example, a file saved as /data/out/scan.csv stores /data/out. If the path cannot be made
    // absolute, the previously stored folder stays.
    const std::filesystem::path folder = std::filesystem::absolute(savedFile, error).parent_path();
    if (!error && folder.is_absolute())
        m_services.settings->write({{exportFolderKey, folder.string()}});
}

// `bytes` runs on a worker after the dialog closes, so it must own what it captures; references to
// a caller's arguments would dangle by then.
void AppModel::saveExport(const std::string& suggestedName, FileSaver::ContentType type,
                          std::function<void(const ByteSink&)> bytes, Done done) {
    m_services.fileSaver->chooseSaveLocation(
        exportFolder(), suggestedName, type,
        [weak = weak_from_this(), bytes = std::move(bytes),
         done = std::move(done)](std::optional<std::filesystem::path> path) {
            auto self = weak.lock();
            // A cancelled dialog is no failure: nothing is written or told.
            if (!self || !path) {
                // The completion still runs here, so a caller waiting on it is not left hanging by
                // a cancel.
                if (done)
                    done();
                return;
            }
            self->offMain(
                [bytes, path = *path] {
                    // Complete or absent; a file already there is replaced.
                    AtomicFileWriter::write(path, bytes);
                    // The outcome travels in an optional, which cannot hold void, so the job has
                    // to return some value.
                    return true;
                },
                [done, path = *path](AppModel& model, Attempt<bool> written) {
                    // Whatever was thrown, the user sees the one fixed export sentence. The folder
                    // is remembered only after a write that succeeded.
                    if (written.error)
                        model.setLastError(std::string(exportFailedText));
                    else
                        model.rememberExportFolder(path);
                    if (done)
                        done();
                });
        });
}

// The file name is made now, from the websites listed on the main thread. The strong reference in
// the producer keeps the model, and with it the engine's store, alive until the writing is over.
void AppModel::exportScan(const ScanRecord& scan, ExportFormat format, Done done) {
    saveExport(
        exportFileName(scan, format, projects()),
        format == ExportFormat::json ? FileSaver::ContentType::json
                                     : FileSaver::ContentType::commaSeparatedText,
        [self = shared_from_this(), scan, format](const ByteSink& sink) {
            self->writeExport(scan, format, sink);
        },
        std::move(done));
}

// Gathers the whole document in memory, unlike a save of the same scan; an error part-way discards
// the pieces gathered so far.
Bytes AppModel::exportData(const ScanRecord& scan, ExportFormat format) const {
    Bytes bytes;
    writeExport(scan, format, [&bytes](std::string_view piece) { bytes += piece; });
    return bytes;
}

void AppModel::writeExport(const ScanRecord& scan, ExportFormat format,
                           const ByteSink& sink) const {
    // The store afresh, not the results cache; the scan's status plays no
    // part. Its rows are read one at a time and written to the file.
    ScanStore& store = m_engine->store();
    switch (format) {
    case ExportFormat::json:
        return ScanExporter::json(store, scan, sink);
    case ExportFormat::findingsCSV:
        return ScanExporter::findingsCSV(store, scan, sink);
    case ExportFormat::pagesCSV:
        return ScanExporter::pagesCSV(store, scan, sink);
    }
    // Reached only when the value matches none of the cases above.
    throw Error(Error::unexpectedText);
}

void AppModel::comparison(
    const ScanRecord& base, const ScanRecord& head,
    std::function<void(std::shared_ptr<const ComparisonContent>)> completion) {
    // The job holds the engine, not the model, so the store outlives the reads even if the model
    // goes; in that case the completion is not called.
    offMain(
        [engine = m_engine, baseID = base.id, headID = head.id] {
            ScanStore& store = engine->store();
            auto content = std::make_shared<ComparisonContent>();
            content->comparison = store.comparison(baseID, headID);
            content->baseIndexability = *store.indexability(baseID);
            content->headIndexability = *store.indexability(headID);
            // The records as stored now, not as the caller holds them.
            const ScanRecord headRecord = store.scan(headID);
            content->baseJavaScriptDependency = store.scan(baseID).javaScriptDependency;
            content->headJavaScriptDependency = headRecord.javaScriptDependency;
            content->valueChangeRows =
                ValueChangeDisplay::rows(store.valueChanges(baseID, headID, 1));
            // The return type must be the pointer to const, because it decides the Attempt type
            // that the second function accepts.
            return std::shared_ptr<const ComparisonContent>(std::move(content));
        },
        [completion = std::move(completion)](
            AppModel& self, Attempt<std::shared_ptr<const ComparisonContent>> compared) {
            // Set before the completion runs, so a completion given null can already read the
            // reason in lastError.
            if (compared.error)
                self.setLastError(userMessage(compared.error));
            if (completion)
                completion(compared.error ? nullptr : *compared.value);
        });
}

// Unlike the on-screen comparison, the two records go into the document as the caller holds them;
// only the findings, indexability and value changes are read afresh by id.
Bytes AppModel::comparisonExportData(const ScanRecord& base, const ScanRecord& head) const {
    ScanStore& store = m_engine->store();
    const ScanComparison comparison = store.comparison(base.id, head.id);
    const auto baseIndexability = store.indexability(base.id);
    const auto headIndexability = store.indexability(head.id);
    const ScanValueChanges changes = store.valueChanges(base.id, head.id, 1);
    return ScanExporter::comparisonJSON(base, head, comparison, *baseIndexability,
                                        *headIndexability, changes);
}

void AppModel::exportComparison(const ScanRecord& base, const ScanRecord& head, Done done) {
    saveExport(
        comparisonExportFileName(head, projects()), FileSaver::ContentType::json,
        [self = shared_from_this(), base, head](const ByteSink& sink) {
            // The document is built whole and handed over in a single piece, so an error while
            // building it comes before any byte reaches the sink.
            sink(self->comparisonExportData(base, head));
        },
        std::move(done));
}

} // namespace vantorel
