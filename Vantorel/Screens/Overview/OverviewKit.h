#pragma once

// The shared pieces the overview's widgets are built from, in one place:
// plain-text labels, text styles, the secondary colours, the severity
// colours and the blocks of the widget kit (stat tiles, severity badges,
// detail sections, the empty state, the spinner).

#include <VantorelCore/Findings/Severity.h>
#include <VantorelModel/Screens/LocaleServices.h>

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

class QLabel;
class QPalette;
class QWidget;

namespace vantorel::overview {

enum class TextStyle { title3, headline, body, callout, caption };

QFont textFont(TextStyle style, const QFont& base);
// A label that never reads its text as markup.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
// Selectable by mouse and keyboard, wrapping onto as many lines as it needs.
QLabel* selectableLabel(const QString& text, QWidget* parent = nullptr);
void setSecondaryText(QWidget& widget);
void setTertiaryText(QWidget& widget);
QColor tertiaryText(const QPalette& palette);
QColor secondaryBackground(const QPalette& palette);
QColor severityColor(Severity severity, const QPalette& palette);
QColor orange(const QPalette& palette);

QString qText(std::string_view text);

// `tint`: the symbol's colour; invalid for the primary text colour.
QWidget* statTile(const LocaleServices& locale, const QString& title, std::int64_t value,
                  const QString& symbol, const QColor& tint, QWidget* parent = nullptr);
QWidget* severityBadge(Severity severity, bool showsLabel, QWidget* parent = nullptr);
// The title in the headline style above the content.
QWidget* detailSection(const QString& title, QWidget* content, QWidget* parent = nullptr);
QWidget* emptyState(const QString& title, const QString& symbol, const QString& message,
                    const QString& actionTitle, std::function<void()> action,
                    QWidget* parent = nullptr);
// A symbol of the bundled set in `colour`, at the text's size; invalid for the text colour.
QLabel* symbolLabel(std::string_view name, const QColor& colour, QWidget* parent = nullptr);
QWidget* spinner(QWidget* parent = nullptr);
QWidget* divider(QWidget* parent = nullptr);

} // namespace vantorel::overview
