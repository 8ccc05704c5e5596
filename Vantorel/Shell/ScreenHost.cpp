#include <Vantorel/Shell/ScreenFactory.h>
#include <Vantorel/Shell/ScreenHost.h>

#include <QVBoxLayout>

namespace vantorel {

ScreenHost::ScreenHost(ScreenServices services, Factory factory, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_factory(factory ? std::move(factory) : Factory(&makeResultScreen)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void ScreenHost::show(AppModel::Section section, const Project& project, const ScanRecord& scan) {
    if (m_screen && m_projectID == project.id && m_section == section) {
        if (m_scan != scan) {
            m_scan = scan;
            m_screen->showScan(scan);
        }
        return;
    }
    const QWidget* focused = window()->focusWidget();
    const bool hadFocus = m_screen && focused && m_screen->isAncestorOf(focused);
    delete m_screen;
    m_projectID = project.id;
    m_section = section;
    m_scan = scan;
    m_screen = m_factory(section, m_services, project, scan, this);
    layout()->addWidget(m_screen);
    // The focus stays in the screens, rather than going with the screen it
    // was in.
    if (hadFocus && !focusScreen())
        emit focusLeft();
}

bool ScreenHost::focusScreen() {
    QWidget* target = m_screen ? m_screen->focusTarget() : nullptr;
    if (!target || !isVisibleTo(window()))
        return false;
    // Shown now, not on the next turn, so that the next key goes there.
    m_screen->show();
    target->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace vantorel
