#pragma once

// One headline number with its caption, on a rounded tile. The number is
// grouped in the user's locale. Assistive technologies read the caption and
// the number together.

#include <Vantorel/Kit/RoundedPanel.h>
#include <VantorelModel/Screens/LocaleServices.h>

#include <QColor>
#include <cstdint>
#include <optional>

class QLabel;

namespace vantorel {

class StatTile : public RoundedPanel {
    Q_OBJECT

public:
    StatTile(LocaleServices locale, const QString& title, std::int64_t value,
             std::optional<QString> symbol = std::nullopt, QColor tint = QColor(),
             QWidget* parent = nullptr);

    void setValue(std::int64_t value);
    std::int64_t value() const { return m_value; }
    QString valueText() const;
    QString title() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showSymbol();
    void describe();

    LocaleServices m_locale;
    std::int64_t m_value = 0;
    std::optional<QString> m_symbol;
    QColor m_tint;
    QLabel* m_icon = nullptr;
    QLabel* m_title;
    QLabel* m_valueLabel;
};

} // namespace vantorel
