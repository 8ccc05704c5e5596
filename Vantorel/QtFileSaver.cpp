#include <Vantorel/QtFileSaver.h>

#include <QFile>
#include <QFileDialog>

namespace vantorel {

void QtFileSaver::chooseSaveLocation(const std::filesystem::path& folder,
                                     const std::string& suggestedName, ContentType type,
                                     Completion completion) {
    auto* dialog = new QFileDialog(m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    const bool json = type == ContentType::json;
    dialog->setNameFilter(json ? QStringLiteral("JSON (*.json)") : QStringLiteral("CSV (*.csv)"));
    dialog->setDefaultSuffix(json ? QStringLiteral("json") : QStringLiteral("csv"));
    // Without a folder the dialog keeps its own choice.
    if (!folder.empty())
        dialog->setDirectory(QFile::decodeName(folder.c_str()));
    dialog->selectFile(QString::fromStdString(suggestedName));
    QObject::connect(dialog, &QFileDialog::finished, dialog,
                     [dialog, completion = std::move(completion)](int result) {
                         const QStringList files = dialog->selectedFiles();
                         if (result != QDialog::Accepted || files.isEmpty()) {
                             completion(std::nullopt);
                             return;
                         }
                         completion(
                             std::filesystem::path(QFile::encodeName(files.front()).toStdString()));
                     });
    dialog->open();
}

} // namespace vantorel
