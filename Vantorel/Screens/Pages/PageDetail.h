#pragma once

// The pages screen's inspector for one page: its URL, "Open in Browser"
// and "Copy URL", and the sections the page detail rules give, each fact
// a FactRow; its selectable values are one Tab stop (SelectableValues).
// Holds no state; the screen builds a new one whenever the selection or
// the loaded results change.

#include <Vantorel/Kit/ScreenServices.h>
#include <VantorelModel/Screens/PagesView.h>

#include <QWidget>

namespace vantorel {

class SelectableValues;

class PageDetail : public QWidget {
    Q_OBJECT

public:
    PageDetail(const ScreenServices& services, const PageDetailInput& input,
               QWidget* parent = nullptr);

    const std::string& url() const { return m_url; }
    SelectableValues* values() const { return m_values; }

private:
    std::shared_ptr<UrlOpener> m_opener;
    std::shared_ptr<Clipboard> m_clipboard;
    std::string m_url;
    SelectableValues* m_values = nullptr;
};

} // namespace vantorel
