/*
 * Replaces the clipboard's content with one text, adding a second MIME entry when it is secret.
 */
#include <Vantorel/Kit/QtClipboard.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vantorel {

void QtClipboard::copy(const std::string& text, bool secret) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(text));
    // Added to the same object before the hand-over, so text and hint arrive together.
    if (secret)
        data->setData(QString::fromLatin1(secretHintType), QByteArrayLiteral("secret"));
    // The clipboard owns the data from here.
    clipboard->setMimeData(data);
}

} // namespace vantorel
