// The Qt forms of the desktop seams: what reaches the browser, the
// clipboard and the save dialog.

#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/Vantorel/QtTesting.h>
#include <Vantorel/Kit/QtClipboard.h>
#include <Vantorel/Kit/QtUrlOpener.h>
#include <Vantorel/QtFileSaver.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QMimeData>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace vantorel {
namespace {

// Takes the place of the browser (and of any other scheme's handler).
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    QStringList urls;

public slots:
    void handle(const QUrl& url) { urls.append(url.toString(QUrl::FullyEncoded)); }
};

TEST(QtUrlOpener, HandsOnlyWebAddressesToTheDesktop) {
    testing::application();
    UrlRecorder recorder;
    const QStringList schemes{"http", "https", "file", "javascript", "smb", "x-custom"};
    for (const QString& scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &recorder, "handle");
    QtUrlOpener opener;
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "smb://server/share",
                            "x-custom://run?arg=1", "https://exa mple.com/", "https:///x"})
        opener.open(url);
    opener.open("https://example.com/a%20b?q=caf%C3%A9#top");
    opener.open("http://localhost:3000/");
    for (const QString& scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
    EXPECT_EQ(recorder.urls,
              (QStringList{"https://example.com/a%20b?q=caf%C3%A9#top", "http://localhost:3000/"}));
}

TEST(QtClipboard, PutsOnePlainTextAndMarksOnlySecrets) {
    testing::application();
    QtClipboard clipboard;
    const QString hint = QString::fromLatin1(QtClipboard::secretHintType);

    clipboard.copy("vt_mcp_token", true);
    const QMimeData* secret = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(secret, nullptr);
    EXPECT_EQ(secret->text(), QStringLiteral("vt_mcp_token"));
    EXPECT_EQ(secret->data(hint), QByteArrayLiteral("secret"));
    EXPECT_FALSE(secret->hasHtml());

    // The next copy replaces everything, the hint included.
    clipboard.copy("<b>caf\xC3\xA9</b> & more");
    const QMimeData* plain = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->text(), QString::fromUtf8("<b>caf\xC3\xA9</b> & more"));
    EXPECT_EQ(plain->formats(), QStringList{QStringLiteral("text/plain")});
}

QFileDialog* openFileDialog() {
    QFileDialog* dialog = nullptr;
    EXPECT_TRUE(testing::processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible())
                dialog = found;
        return dialog != nullptr;
    }));
    return dialog;
}

// The saver's question over the dialog. Looked for by a timer, which also
// runs inside a question that has an event loop of its own, as Qt's own
// does: that one would hold the test, so it is reported and closed.
QPointer<QMessageBox> openQuestion(QWidget* dialog) {
    QPointer<QMessageBox> box;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (auto* found : dialog->findChildren<QMessageBox*>()) {
            if (!found->isVisible() || found == box)
                continue;
            if (found->findChild<QPushButton*>("replaceAction")) {
                box = found;
            } else {
                ADD_FAILURE() << "another question: " << found->text().toStdString();
                found->reject();
            }
        }
    });
    poll.start(10);
    testing::processEventsUntil([&] { return !box.isNull(); });
    return box;
}

// As the Save button does, from the event loop, so that a question the
// dialog asks in a loop of its own is seen too.
void pressSave(QFileDialog* dialog) {
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
}

void answer(QMessageBox* box, const char* button) {
    auto* found = box->findChild<QPushButton*>(button);
    ASSERT_NE(found, nullptr);
    found->click();
}

TEST(QtFileSaver, OpensInTheFolderItIsGivenWithTheNameProposed) {
    testing::application();
    const testing::TemporaryDirectory folder;
    QtFileSaver saver;
    std::vector<std::optional<std::filesystem::path>> answers;
    saver.chooseSaveLocation(
        folder.path(), "example.com-audit-2024-05-01.json", FileSaver::ContentType::json,
        [&](std::optional<std::filesystem::path> path) { answers.push_back(std::move(path)); });
    QFileDialog* dialog = openFileDialog();
    ASSERT_NE(dialog, nullptr);
    const QString expected = QFile::decodeName(folder.path().c_str());
    EXPECT_EQ(dialog->directory().absolutePath(), expected);
    EXPECT_EQ(dialog->selectedFiles(),
              QStringList{expected + QStringLiteral("/example.com-audit-2024-05-01.json")});
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("JSON (*.json)")});

    // As the Save button does (QFileDialog keeps its accept() protected).
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(testing::processEventsUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers.front(), folder.path() / "example.com-audit-2024-05-01.json");
}

// The dialog's own question before a name in use is replaced: none for a
// free name; for a symbolic link one that names the link and where it
// points. Cancel keeps the dialog open; the action saves under the name.
TEST(QtFileSaver, AsksBeforeReplacingAndNamesALink) {
    testing::application();
    const testing::TemporaryDirectory folder;
    std::ofstream(folder.path() / "private.csv") << "old";
    std::ofstream(folder.path() / "findings.csv") << "old";
    std::filesystem::create_symlink(folder.path() / "private.csv", folder.path() / "link.csv");
    const QString where = QFile::decodeName(folder.path().c_str());

    struct Case {
        const char* name;
        QString question; // empty: none asked
        QString informativeText;
    };
    const QString target = QString::fromUtf8("\u201C") + where + "/private.csv\u201D";
    const Case cases[] = {
        {"new.csv", {}, {}},
        {"findings.csv",
         QString::fromUtf8("\u201Cfindings.csv\u201D already exists. Do you want to replace it?"),
         "Replacing it overwrites its current contents."},
        {"link.csv",
         QString::fromUtf8("\u201Clink.csv\u201D is a symbolic link to ") + target +
             ". Do you want to replace the link with the export?",
         QString::fromUtf8("The export is saved as a new file named \u201Clink.csv\u201D in its "
                           "place; ") +
             target + " stays as it is."},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        QtFileSaver saver;
        std::vector<std::optional<std::filesystem::path>> answers;
        saver.chooseSaveLocation(
            folder.path(), row.name, FileSaver::ContentType::commaSeparatedText,
            [&](std::optional<std::filesystem::path> path) { answers.push_back(std::move(path)); });
        QFileDialog* dialog = openFileDialog();
        ASSERT_NE(dialog, nullptr);
        const QPointer<QFileDialog> watched(dialog);
        pressSave(dialog);
        if (row.question.isEmpty()) {
            ASSERT_TRUE(testing::processEventsUntil([&] { return !answers.empty(); }));
        } else {
            QPointer<QMessageBox> box = openQuestion(dialog);
            ASSERT_FALSE(box.isNull());
            EXPECT_EQ(box->text(), row.question);
            EXPECT_EQ(box->informativeText(), row.informativeText);
            for (const QLabel* label : box->findChildren<QLabel*>()) {
                if (!label->text().isEmpty()) {
                    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
                }
            }
            answer(box, "cancelAction");
            ASSERT_TRUE(testing::processEventsUntil([&] { return box.isNull(); }));
            EXPECT_TRUE(answers.empty());
            EXPECT_TRUE(dialog->isVisible());

            pressSave(dialog);
            box = openQuestion(dialog);
            ASSERT_FALSE(box.isNull());
            answer(box, "replaceAction");
            ASSERT_TRUE(testing::processEventsUntil([&] { return !answers.empty(); }));
        }
        EXPECT_EQ(answers,
                  (std::vector<std::optional<std::filesystem::path>>{folder.path() / row.name}));
        testing::processEventsUntil([&] { return watched.isNull(); });
    }
    // Nothing was written by asking.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "link.csv"));
}

} // namespace
} // namespace vantorel

#include "KitSeamsTests.moc"
