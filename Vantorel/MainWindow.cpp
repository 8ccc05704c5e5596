#include <Vantorel/MainWindow.h>
#include <VantorelCore/Support/BuildInfo.h>

#include <QLabel>

namespace vantorel {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent) {
    setWindowTitle(QString::fromUtf8(BuildInfo::displayName.data(),
                                     static_cast<qsizetype>(BuildInfo::displayName.size())));
    setMinimumSize(900, 600);
    auto* placeholder = new QLabel(this);
    placeholder->setTextFormat(Qt::PlainText);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setText(QStringLiteral("No website selected"));
    setCentralWidget(placeholder);
}

} // namespace vantorel
