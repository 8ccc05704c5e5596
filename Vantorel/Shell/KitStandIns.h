#pragma once

// Plain-Qt forms of the shared components the shell shows (the empty
// state, the scan progress panel, the spinner), each made in one place so
// the shared component takes its place there.

#include <VantorelEngine/Engine/ScanProgress.h>
#include <VantorelModel/Screens/LocaleServices.h>

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QPushButton;

namespace vantorel {

// A UTF-8 text for Qt.
QString qtText(std::string_view text);
// A label that never reads its text as markup.
QLabel* plainLabel(const QString& text, QWidget* parent);

QWidget* makeEmptyState(const std::string& title, const std::string& symbol,
                        const std::string& message, const std::string& actionTitle,
                        std::function<void()> action, QWidget* parent);

QWidget* makeSpinner(QWidget* parent);

class ProgressPanel : public QWidget {
    Q_OBJECT

public:
    ProgressPanel(std::shared_ptr<const LocaleServices> locale, std::function<void()> onCancel,
                  QWidget* parent = nullptr);
    void setProgress(const std::optional<ScanProgress>& progress);

private:
    std::shared_ptr<const LocaleServices> m_locale;
    QLabel* m_title;
    QLabel* m_discovered;
    QLabel* m_fetched;
    QLabel* m_issues;
    QLabel* m_url;
};

} // namespace vantorel
