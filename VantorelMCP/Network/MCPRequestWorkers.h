#pragma once

// The threads on which MCP listeners answer requests: each job runs once,
// in order of arrival, on one of a fixed number of threads. A job that
// answers a request may hold the last reference to its listener, and so to
// these workers: letting them go on one of their own threads leaves that
// thread to end by itself once its job is done, and joins the others.
//
// join() is the application's end: it waits until every job handed over
// has run, then ends the threads; a job handed over after that is dropped
// unrun. Destroying the workers joins them too.
//
// Thread-safety: any thread may hand over jobs; join from none of the
// workers' own threads.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vantorel {

class MCPRequestWorkers {
public:
    using Job = std::function<void()>;

    // At most four tool calls run at once; the other requests are quick.
    static constexpr std::size_t defaultThreads = 16;

    explicit MCPRequestWorkers(std::size_t threads = defaultThreads);
    ~MCPRequestWorkers();
    MCPRequestWorkers(const MCPRequestWorkers&) = delete;
    MCPRequestWorkers& operator=(const MCPRequestWorkers&) = delete;

    // False, dropping the job unrun, once the workers have been joined.
    bool post(Job job);
    void join();

private:
    // Shared with the threads, so that one left to end by itself still has it.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<Job> jobs;
        bool joining = false;
    };

    static void work(const std::shared_ptr<State>& state);

    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::vector<std::thread> m_threads;
};

} // namespace vantorel
