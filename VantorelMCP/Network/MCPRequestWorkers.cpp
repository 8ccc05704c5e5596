#include <VantorelCore/Support/BuildInfo.h>
#include <VantorelMCP/Network/MCPRequestWorkers.h>

#include <pthread.h>
#include <string>
#include <utility>

namespace vantorel {

namespace {

std::string threadName() {
    // The kernel takes at most 15 bytes.
    return (std::string(BuildInfo::applicationIdentifier) + ".mcp-request").substr(0, 15);
}

} // namespace

MCPRequestWorkers::MCPRequestWorkers(std::size_t threads) {
    m_threads.reserve(threads);
    for (std::size_t index = 0; index < threads; ++index)
        m_threads.emplace_back([state = m_state] {
            pthread_setname_np(pthread_self(), threadName().c_str());
            work(state);
        });
}

MCPRequestWorkers::~MCPRequestWorkers() {
    join();
}

bool MCPRequestWorkers::post(Job job) {
    {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->joining) {
            m_state->jobs.push_back(std::move(job));
            m_state->changed.notify_one();
            return true;
        }
    }
    // Dropped here, outside the lock: its captures may own what calls back.
    return false;
}

void MCPRequestWorkers::join() {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->joining = true;
    }
    m_state->changed.notify_all();
    for (std::thread& thread : m_threads) {
        if (!thread.joinable())
            continue;
        // The last job of this thread let the workers go: it ends by itself.
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else
            thread.join();
    }
}

void MCPRequestWorkers::work(const std::shared_ptr<State>& state) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(state->mutex);
            state->changed.wait(lock, [&] { return state->joining || !state->jobs.empty(); });
            if (state->jobs.empty())
                return;
            job = std::move(state->jobs.front());
            state->jobs.pop_front();
        }
        job();
        // What the job held goes before the next one is taken.
        job = nullptr;
    }
}

} // namespace vantorel
