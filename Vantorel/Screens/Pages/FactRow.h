#pragma once

// One labelled fact of the page detail: a caption in the secondary colour
// above a selectable value in the body font that wraps anywhere, so a long
// URL grows downwards instead of widening the inspector. Both are plain
// text, shown as the rules give them.

#include <QWidget>
#include <optional>
#include <string>

class QLabel;

namespace vantorel {

class WrappingText;

class FactRow : public QWidget {
    Q_OBJECT

public:
    FactRow(const std::string& label, const std::string& value,
            const std::optional<std::string>& help = std::nullopt, QWidget* parent = nullptr);

    QString label() const;
    QString value() const;

private:
    QLabel* m_label = nullptr;
    WrappingText* m_value = nullptr;
};

} // namespace vantorel
