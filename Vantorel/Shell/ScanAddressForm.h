#pragma once

// The address form of the new-scan sheet and of onboarding: the question,
// the address field (Return submits), its help text, and the collapsed
// "Advanced options" with the page limit, the crawl scope and JavaScript
// rendering, each with its help text. The address and the options live
// with the caller and are read and written through the two bindings; the
// form keeps only whether the options are expanded.

#include <VantorelModel/App/AppModel.h>
#include <VantorelModel/Screens/LocaleServices.h>

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace vantorel {

template <typename T>
struct Binding {
    std::function<T()> get;
    std::function<void(T)> set;
};

class Disclosure;

class ScanAddressForm : public QWidget {
    Q_OBJECT

public:
    ScanAddressForm(std::shared_ptr<const LocaleServices> locale, Binding<std::string> address,
                    Binding<AppModel::ScanOptions> options, QWidget* parent = nullptr);

    QLineEdit* addressField() const { return m_address; }
    QToolButton* advancedToggle() const { return m_advancedToggle; }
    Disclosure* advancedDisclosure() const { return m_disclosure; }
    QWidget* advancedOptions() const { return m_advanced; }
    QLineEdit* maxPagesField() const { return m_maxPages; }
    QComboBox* scopePicker() const { return m_scope; }
    QCheckBox* renderSwitch() const { return m_render; }
    QLabel* scopeHelp() const { return m_scopeHelp; }
    QLabel* renderHelp() const { return m_renderHelp; }

    // Shows the bindings' values again (the options may follow settings that changed).
    void render();

signals:
    // Return in the address field, whatever the address holds. A caller that
    // handles Return itself (the sheet, through its DefaultAction) takes the
    // press before the field, and this is not emitted.
    void submitted();

private:
    void commitMaxPages();

    std::shared_ptr<const LocaleServices> m_locale;
    Binding<std::string> m_addressBinding;
    Binding<AppModel::ScanOptions> m_options;
    QLineEdit* m_address;
    Disclosure* m_disclosure;
    QToolButton* m_advancedToggle;
    QWidget* m_advanced;
    QLineEdit* m_maxPages;
    QComboBox* m_scope;
    QLabel* m_scopeHelp;
    QCheckBox* m_render;
    QLabel* m_renderHelp;
};

} // namespace vantorel
