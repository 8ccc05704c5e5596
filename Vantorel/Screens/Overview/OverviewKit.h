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
QColor secondaryBackground(const QPalette& palette);
QColor severityColor(Severity severity, const QPalette& palette);
QColor orange(const QPalette& palette);

QString qText(std::string_view text);

QWidget* statTile(const LocaleServices& locale, const QString& title, std::int64_t value,
                  std::optional<QColor> tint, QWidget* parent = nullptr);
QWidget* severityBadge(Severity severity, bool showsLabel, QWidget* parent = nullptr);
// The title in the headline style above the content.
QWidget* detailSection(const QString& title, QWidget* content, QWidget* parent = nullptr);
QWidget* emptyState(const QString& title, const QString& message, const QString& actionTitle,
                    std::function<void()> action, QWidget* parent = nullptr);
QWidget* spinner(QWidget* parent = nullptr);
QWidget* divider(QWidget* parent = nullptr);

} // namespace vantorel::overview
