#include <Vantorel/Kit/QtUrlOpener.h>
#include <VantorelCore/URL/URLParser.h>

#include <QDesktopServices>
#include <QUrl>

namespace vantorel {

void QtUrlOpener::open(const std::string& url) {
    if (!isOpenable(url))
        return;
    // QUrl gets the reference as our parser reads it, strictly, and the
    // scheme is checked once more on what QUrl made of it.
    const auto components = URLParser::parse(url);
    const auto text = components ? components->string() : std::nullopt;
    if (!text)
        return;
    const QUrl qurl(QString::fromStdString(*text), QUrl::StrictMode);
    const QString scheme = qurl.scheme();
    if (!qurl.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    QDesktopServices::openUrl(qurl);
}

} // namespace vantorel
