#include <Vantorel/MainWindow.h>

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantorel"));
    QApplication::setOrganizationDomain(QStringLiteral("vantorel.org"));
    QApplication::setDesktopFileName(QStringLiteral("org.vantorel.Vantorel"));

    vantorel::MainWindow window;
    window.show();
    return QApplication::exec();
}
