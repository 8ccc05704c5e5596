/*
 * Runs a child program with its output and error streams on two pipes and gathers both until they
 * close or the time is up. Both pipes are polled together, because a child blocked on one full
 * pipe would never finish if only the other were read.
 */
#include <Tests/Support/RunningProcess.h>
#include <Tests/VantorelMCP/Support/ChildProcess.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantorel::testing {

ProcessResult runProcess(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment,
                         std::chrono::seconds timeout) {
    ProcessResult result;
    int out[2];
    int err[2];
    // Close-on-exec keeps the pipe ends out of the new program. The copies made by dup2 don't
    // inherit the flag, so its standard streams stay open.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return result;

    // Built before the fork, since allocating memory in the child of a threaded process can
    // deadlock.
    const std::vector<std::string> environmentTexts = environmentWith(environment);
    const std::vector<char*> argv = nullTerminated(arguments);
    const std::vector<char*> envp = nullTerminated(environmentTexts);

    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // One deadline for the whole run, so steady output can't extend it.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    pollfd streams[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.standardOutput, &result.standardError};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            // The killed child is still reaped below, and its exitCode stays -1.
            result.timedOut = true;
            ::kill(child, SIGKILL);
            break;
        }
        if (::poll(streams, 2, static_cast<int>(left.count())) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            if (streams[i].fd < 0 || !(streams[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char chunk[8192];
            const auto got = ::read(streams[i].fd, chunk, sizeof chunk);
            if (got > 0) {
                sinks[i]->append(chunk, static_cast<std::size_t>(got));
            } else {
                ::close(streams[i].fd);
                // poll ignores negative descriptors, so the other stream can go on alone.
                streams[i].fd = -1;
                --open;
            }
        }
    }
    for (auto& stream : streams) {
        if (stream.fd >= 0)
            ::close(stream.fd);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit code and keeps the default of -1.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

} // namespace vantorel::testing
