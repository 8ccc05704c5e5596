#pragma once

// A program a test starts and leaves running, to send it signals and wait
// for its end within a deadline. It gets this process's environment with
// the test's variables added or replaced, and writes where the test does.
// One still running when the object goes is killed.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vantorel::testing {

// This process's environment as NAME=value texts, with `changes` added or
// replaced, for a child's envp.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& changes);
// The texts as an argv or envp: pointers into them, ended by a null.
std::vector<char*> nullTerminated(const std::vector<std::string>& texts);

class RunningProcess {
public:
    // `arguments` starts with the program's path; fails the test when it
    // cannot be started. With `ownProcessGroup` it leads a process group
    // of its own, which signalGroup reaches as a session's end does.
    explicit RunningProcess(const std::vector<std::string>& arguments,
                            const std::map<std::string, std::string>& environment = {},
                            bool ownProcessGroup = false);
    ~RunningProcess();
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    bool hasEnded() const { return m_status.has_value(); }
    void signal(int number) const;
    // To its process group; only for a program started in a group of its own.
    void signalGroup(int number) const;
    // The wait status (as waitpid gives it) once the program has ended, or
    // nothing when it still runs at the deadline.
    std::optional<int> waitForEnd(std::chrono::milliseconds timeout);

private:
    pid_t m_pid = -1;
    bool m_ownProcessGroup = false;
    // Readable once the program has ended, so the wait needs no polling.
    int m_pidfd = -1;
    std::optional<int> m_status;
};

} // namespace vantorel::testing
