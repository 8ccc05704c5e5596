#include <Vantorel/Kit/DialogOwner.h>
#include <Vantorel/Kit/PlainText.h>
#include <Vantorel/QtFileSaver.h>
#include <VantorelModel/Screens/ReplaceQuestion.h>

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace vantorel {

namespace {

std::filesystem::path localPath(const QString& file) {
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

// Asks its own question before a name in use is replaced, one that says when
// the name is a symbolic link, which the save replaces rather than follows.
// The widget dialog, not the desktop's: a native dialog would ask its own.
class ExportFileDialog final : public QFileDialog {
public:
    explicit ExportFileDialog(QWidget* parent)
        : QFileDialog(parent) {
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::DontConfirmOverwrite);
    }

protected:
    void accept() override {
        const QStringList files = selectedFiles();
        const std::optional<ReplaceQuestion> question =
            files.isEmpty() ? std::nullopt : ReplaceQuestion::forPath(localPath(files.front()));
        if (!question) {
            QFileDialog::accept();
            return;
        }
        auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), qtText(question->text),
                                    QMessageBox::NoButton, this);
        box->setInformativeText(qtText(question->informativeText));
        // A file's name may look like markup.
        makePlainText(*box);
        box->setWindowModality(Qt::WindowModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        QPushButton* replace =
            box->addButton(qtText(question->actionTitle), QMessageBox::DestructiveRole);
        replace->setObjectName("replaceAction");
        QPushButton* cancel =
            box->addButton(qtText(ReplaceQuestion::cancelTitle), QMessageBox::RejectRole);
        cancel->setObjectName("cancelAction");
        box->setDefaultButton(cancel);
        // Asynchronous, as the dialog itself is: no nested event loop. The
        // dialog then stays open for another name.
        connect(box, &QMessageBox::finished, this, [this, box, replace, chosen = files.front()] {
            if (box->clickedButton() == replace && selectedFiles().value(0) == chosen)
                QFileDialog::accept();
        });
        box->open();
    }
};

} // namespace

void QtFileSaver::chooseSaveLocation(const std::filesystem::path& folder,
                                     const std::string& suggestedName, ContentType type,
                                     Completion completion) {
    // Over the sheet the export was asked from (a comparison), not the window behind it.
    auto* dialog = new ExportFileDialog(dialogOwner(m_window));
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
                         completion(localPath(files.front()));
                     });
    dialog->open();
}

} // namespace vantorel
