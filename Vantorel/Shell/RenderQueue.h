#pragma once

// One redraw per turn of the event loop: the models tell about every
// property they change, and a burst of them (a reload changes the lists,
// the progress and the selection at once) should redraw a widget once,
// after the model is consistent again, never inside another widget's
// signal handler.

#include <VantorelModel/App/AppModel.h>

#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace vantorel {

class RenderQueue {
public:
    RenderQueue(QObject* context, std::function<void()> render)
        : m_context(context)
        , m_render(std::move(render)) {}

    // Queues the redraw unless one is queued already; it is dropped with the context.
    void schedule() {
        if (m_pending)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(
            m_context,
            [this] {
                m_pending = false;
                m_render();
            },
            Qt::QueuedConnection);
    }

    // Schedules the redraw whenever the model changes one of `properties`,
    // while the returned connection lives.
    [[nodiscard]] Connection follow(AppModel& model,
                                    std::initializer_list<AppModel::Property> properties) {
        return model.changed.connect([this, watched = std::vector<AppModel::Property>(properties)](
                                         AppModel::Property changed) {
            if (std::find(watched.begin(), watched.end(), changed) != watched.end())
                schedule();
        });
    }

private:
    QObject* m_context;
    std::function<void()> m_render;
    bool m_pending = false;
};

} // namespace vantorel
