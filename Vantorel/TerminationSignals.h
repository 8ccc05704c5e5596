#pragma once

// SIGTERM, SIGINT and SIGHUP (what logout, shutdown, service managers and
// Ctrl+C in a terminal send) turned into a request the event loop answers,
// so the application ends through Quit and a running scan is saved with
// what it fetched. The handler only writes the signal's number into a
// socket pair; a notifier on the GUI thread reads it and emits `requested`.
// Only the first signal asks; later ones change nothing, so the shutdown
// it began is never cut short: a logout sends SIGHUP right after SIGTERM,
// and a person at a terminal presses Ctrl+C twice. The shutdown is bounded
// by itself; what must end at once has SIGKILL (or Ctrl+\ at a terminal),
// which every save, being one transaction, survives.
//
// One per process, made on the GUI thread after the QApplication and kept
// until the application's objects are gone, so that the shutdown they run
// is covered too. Destroying it gives the three signals their earlier
// actions back, or, once one of them asked for the end, ignores them for
// the moments the process has left.

#include <QObject>
#include <QSocketNotifier>
#include <array>
#include <csignal>

namespace vantorel {

class TerminationSignals final : public QObject {
    Q_OBJECT

public:
    static constexpr std::array<int, 3> handledSignals{SIGTERM, SIGINT, SIGHUP};

    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

signals:
    // The first of the signals arrived; emitted once, on the GUI thread.
    void requested(int signalNumber);

private:
    void readSignal();

    std::array<int, 2> m_sockets{-1, -1};
    std::array<struct sigaction, handledSignals.size()> m_previous{};
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace vantorel
