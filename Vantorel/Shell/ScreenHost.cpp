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
    delete m_screen;
    m_projectID = project.id;
    m_section = section;
    m_scan = scan;
    m_screen = m_factory(section, m_services, project, scan, this);
    layout()->addWidget(m_screen);
}

} // namespace vantorel
