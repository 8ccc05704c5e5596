#pragma once

#include <VantorelModel/Platform/FileSaver.h>

#include <QPointer>
#include <QWidget>

namespace vantorel {

// The save dialog of exports: a window-modal file dialog opened without a
// nested event loop over the window the export was asked from (the main
// window, or the sheet open over it), in the folder the model asks for,
// offering only the export's kind of file, and asking before a name in use
// is replaced.
class QtFileSaver final : public FileSaver {
public:
    void setParentWindow(QWidget* window) { m_window = window; }

    void chooseSaveLocation(const std::filesystem::path& folder, const std::string& suggestedName,
                            ContentType type, Completion completion) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace vantorel
