#include <Vantorel/Kit/LegibleStyle.h>
#include <Vantorel/MainWindow.h>
#include <Vantorel/TerminationSignals.h>
#include <Vantorel/VantorelApp.h>
#include <VantorelCore/Support/AllocatorSettings.h>
#include <VantorelModel/Platform/DataFolderLock.h>

#include <QApplication>
#include <QMessageBox>
#include <clocale>
#include <csignal>

int main(int argc, char* argv[]) {
    vantorel::keepLargeBlocksMapped();
    // A peer that goes away mid-write must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    QApplication application(argc, argv);
    // QApplication took the locale from the environment; C libraries that
    // print or read numbers through the C runtime keep the C form.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Vantorel"));
    QApplication::setOrganizationDomain(QStringLiteral("vantorel.org"));
    QApplication::setDesktopFileName(QStringLiteral("org.vantorel.Vantorel"));
    // Before any window: the desktop's scheme, with what falls short of being read mended.
    vantorel::LegibleStyle::install();

    // Made before the application's objects and gone after them, so the
    // shutdown that saves a running scan is covered as well.
    vantorel::TerminationSignals termination;
    QObject::connect(&termination, &vantorel::TerminationSignals::requested, &application, [] {
        // As the Quit command; a window that kept itself open must not keep
        // a termination waiting.
        QApplication::quit();
        QApplication::exit(0);
    });

    vantorel::VantorelApp app;
    if (app.isAlreadyRunning()) {
        QMessageBox message(
            QMessageBox::Information, QStringLiteral("Vantorel"),
            QString::fromUtf8(vantorel::DataFolderLockError().description().c_str()),
            QMessageBox::Ok);
        message.setTextFormat(Qt::PlainText);
        message.exec();
        return 1;
    }
    app.mainWindow().show();
    return QApplication::exec();
}
