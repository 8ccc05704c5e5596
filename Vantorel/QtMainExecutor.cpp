#include <Vantorel/QtMainExecutor.h>

#include <QMetaObject>
#include <QTimer>

namespace vantorel {

QtMainExecutor::QtMainExecutor()
    : m_context(new QObject()) {}

QtMainExecutor::~QtMainExecutor() {
    // Destroying the context drops every call still queued for it.
    delete m_context;
}

void QtMainExecutor::post(Task task) {
    QMetaObject::invokeMethod(m_context, std::move(task), Qt::QueuedConnection);
}

void QtMainExecutor::postAfter(std::chrono::milliseconds delay, Task task) {
    QObject* context = m_context;
    post([context, delay, task = std::move(task)] { QTimer::singleShot(delay, context, task); });
}

} // namespace vantorel
