/*
 * Builds the About tab from top to bottom in one constructor: brand mark, product name, version,
 * update status, privacy text and a row of links. The texts and the update state are read once,
 * during construction. Afterwards only clicks do anything: they go to the update channel or to the
 * URL opener.
 */
#include <Vantorel/Kit/BrandMark.h>
#include <Vantorel/Kit/LinkButton.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Settings/AboutView.h>
#include <Vantorel/Settings/SettingsLabels.h>
#include <VantorelModel/Platform/AppEnvironment.h>
#include <VantorelModel/Screens/AboutTexts.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantorel {

// Fills in the version and build of the running application and leaves all the building to the
// other constructor, which can be given fixed values instead.
AboutView::AboutView(UpdateChannel& updates, std::shared_ptr<UrlOpener> opener, QWidget* parent)
    : AboutView(updates, std::move(opener), appVersion(), appBuildNumber(), parent) {}

AboutView::AboutView(UpdateChannel& updates, std::shared_ptr<UrlOpener> opener, std::string version,
                     std::string build, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(12);

    layout->addWidget(new BrandMark(64, this), 0, Qt::AlignHCenter);

    QLabel* name = plainLabel(qtText(AboutTexts::productName), false, this);
    QFont title = Theme::font(Theme::TextStyle::title);
    title.setWeight(QFont::DemiBold);
    name->setFont(title);
    layout->addWidget(name, 0, Qt::AlignHCenter);

    QLabel* versionLine = plainLabel(qtText(AboutTexts::versionLine(version, build)), false, this);
    versionLine->setObjectName("versionLine");
    makeSecondary(*versionLine);
    layout->addWidget(versionLine, 0, Qt::AlignHCenter);

    QLabel* status = plainLabel(qtText(updates.statusMessage()), true, this);
    status->setObjectName("updateStatus");
    status->setAlignment(Qt::AlignHCenter);
    makeSecondary(*status);
    layout->addWidget(status);

    // With a channel that cannot check, no button is created at all, and the status text above
    // stands alone.
    if (updates.canCheckForUpdates()) {
        auto* check = new QPushButton(qtText(AboutTexts::checkForUpdatesTitle), this);
        check->setObjectName("checkForUpdates");
        // Captures the channel by reference, so the channel must outlive this view.
        connect(check, &QPushButton::clicked, this, [&updates] { updates.checkForUpdates(); });
        layout->addWidget(check, 0, Qt::AlignHCenter);
    }

    auto* divider = new QFrame(this);
    divider->setObjectName("divider");
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addSpacing(8);
    layout->addWidget(divider);
    layout->addSpacing(8);

    QLabel* privacy = plainLabel(qtText(AboutTexts::privacyStatement), true, this);
    privacy->setAlignment(Qt::AlignHCenter);
    layout->addWidget(privacy);

    auto* links = new QHBoxLayout;
    links->setSpacing(16);
    for (const AboutTexts::Link& link : AboutTexts::links()) {
        auto* button = new LinkButton(qtText(link.title), this);
        button->setObjectName("link");
        // Each handler holds its own share of the opener and its own copy of the URL, since a
        // click comes long after the constructor's parameter and the loop's `link` are gone.
        connect(button, &QPushButton::clicked, this,
                [opener, url = link.url] { opener->open(url); });
        links->addWidget(button, 0, Qt::AlignVCenter);
    }
    layout->addLayout(links);
    // Has to follow `addLayout`: a layout can set the alignment only of an item it already
    // contains.
    layout->setAlignment(links, Qt::AlignHCenter);
    // Takes up the spare height, so the content stays together at the top.
    layout->addStretch(1);
}

} // namespace vantorel
