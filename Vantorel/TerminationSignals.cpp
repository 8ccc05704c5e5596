#include <Vantorel/TerminationSignals.h>

#include <atomic>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace vantorel {

namespace {

// All the handler touches: async-signal-safe calls and lock-free values.
std::atomic<int> handlerWriteEnd{-1};
std::atomic<bool> handlerReceived{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void onTerminationSignal(int number) {
    // The shutdown the first one began is under way; a later signal, the
    // SIGHUP of a logout after its SIGTERM say, must not stop its save.
    if (handlerReceived.exchange(true))
        return;
    const int savedErrno = errno;
    const char byte = static_cast<char>(number);
    // One byte into the empty pair: it fits.
    [[maybe_unused]] const ssize_t written = ::write(handlerWriteEnd.load(), &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent) {
    int sockets[2];
    // Without the pair the signals keep their default actions.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, sockets) != 0)
        return;
    m_sockets = {sockets[0], sockets[1]};
    handlerWriteEnd = m_sockets[1];
    handlerReceived = false;
    m_notifier = new QSocketNotifier(m_sockets[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    // The three never interrupt one another's handler.
    sigemptyset(&action.sa_mask);
    for (const int number : handledSignals)
        sigaddset(&action.sa_mask, number);
    // The threads' blocking calls (curl, SQLite, sockets) go on undisturbed.
    action.sa_flags = SA_RESTART;
    for (std::size_t index = 0; index < handledSignals.size(); ++index)
        ::sigaction(handledSignals[index], &action, &m_previous[index]);
}

TerminationSignals::~TerminationSignals() {
    if (m_sockets[0] < 0)
        return;
    // After a request the process is ending as asked: a later signal in
    // its last moments must not turn that end into a kill.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    const bool ending = handlerReceived.load();
    for (std::size_t index = 0; index < handledSignals.size(); ++index)
        ::sigaction(handledSignals[index], ending ? &ignore : &m_previous[index], nullptr);
    handlerWriteEnd = -1;
    delete m_notifier;
    ::close(m_sockets[0]);
    ::close(m_sockets[1]);
}

void TerminationSignals::readSignal() {
    // The handler writes one byte, for the first signal only.
    char number = 0;
    if (::read(m_sockets[0], &number, 1) != 1)
        return;
    m_notifier->setEnabled(false);
    emit requested(number);
}

} // namespace vantorel
