#pragma once

// The Crawler tab: the shared crawler settings as a grouped form. No state
// of its own: every control is written through to the settings, which
// clamp and store it, and the whole form is drawn again from them on each
// change (also one made elsewhere, such as Restore Defaults).

#include <Vantorel/Kit/ContainerScrollArea.h>
#include <VantorelModel/Observation/Signal.h>
#include <VantorelModel/Screens/CrawlerSettingsForm.h>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QToolButton;

namespace vantorel {

class LocaleServices;

class CrawlerSettingsView : public ContainerScrollArea {
    Q_OBJECT
public:
    CrawlerSettingsView(CrawlerSettings& settings, std::shared_ptr<const LocaleServices> locale,
                        QWidget* parent = nullptr);

    void render();

private:
    QWidget* makeRow(const CrawlerSettingsForm::Row& row, QWidget* parent);

    CrawlerSettings& m_settings;
    std::shared_ptr<const LocaleServices> m_locale;
    // Each control's way of showing the stored value again.
    std::vector<std::function<void()>> m_renderers;
    Connection m_changed;
};

} // namespace vantorel
