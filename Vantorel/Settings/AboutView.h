#pragma once

#include <VantorelModel/Screens/UrlOpener.h>
#include <VantorelModel/Updates/UpdateChannel.h>

#include <QWidget>
#include <memory>
#include <string>

namespace vantorel {

// The About tab: the brand, version and build, the update route's status,
// the privacy statement and the maker's links (opened in the browser).
class AboutView : public QWidget {
    Q_OBJECT
public:
    // The version and build default to the ones the build carries.
    AboutView(UpdateChannel& updates, std::shared_ptr<UrlOpener> opener, std::string version,
              std::string build, QWidget* parent = nullptr);
    AboutView(UpdateChannel& updates, std::shared_ptr<UrlOpener> opener, QWidget* parent = nullptr);
};

} // namespace vantorel
