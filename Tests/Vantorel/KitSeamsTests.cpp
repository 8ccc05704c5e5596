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
#include <QMimeData>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <filesystem>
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

TEST(QtFileSaver, OpensInTheFolderItIsGivenWithTheNameProposed) {
    testing::application();
    const testing::TemporaryDirectory folder;
    QtFileSaver saver;
    std::vector<std::optional<std::filesystem::path>> answers;
    saver.chooseSaveLocation(
        folder.path(), "example.com-audit-2024-05-01.json", FileSaver::ContentType::json,
        [&](std::optional<std::filesystem::path> path) { answers.push_back(std::move(path)); });
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible())
                dialog = found;
        return dialog != nullptr;
    }));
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

} // namespace
} // namespace vantorel

#include "KitSeamsTests.moc"
