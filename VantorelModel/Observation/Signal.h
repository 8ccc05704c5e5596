#pragma once

// The change notification of the application's models: a model emits one
// of these when a property it publishes changes, and the Qt layer (or a
// test) connects to it. Main thread only, like the models themselves; no
// lock.
//
// A slot may connect or disconnect slots, and may destroy its own
// Connection, while the signal notifies: a slot connected during an
// emission is called from the next one on, a slot disconnected during an
// emission is not called any more.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vantorel {

// Disconnects its slot when it goes (or on disconnect()). Movable, not copyable.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::function<void()> disconnect)
        : m_disconnect(std::move(disconnect)) {}
    Connection(Connection&& other) noexcept
        : m_disconnect(std::exchange(other.m_disconnect, {})) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            disconnect();
            m_disconnect = std::exchange(other.m_disconnect, {});
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { disconnect(); }

    void disconnect() {
        if (auto disconnect = std::exchange(m_disconnect, {}))
            disconnect();
    }

private:
    std::function<void()> m_disconnect;
};

template <typename... Args>
class Signal {
public:
    using Slot = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // The slot stays connected while the returned Connection lives (and the
    // signal does).
    [[nodiscard]] Connection connect(Slot slot) {
        auto entry = std::make_shared<Entry>(Entry{std::move(slot), true});
        m_entries.push_back(entry);
        return Connection([weak = std::weak_ptr<Entry>(entry)] {
            if (auto held = weak.lock())
                held->connected = false;
        });
    }

    void notify(const Args&... args) {
        // A copy, so that slots may change the list while it is walked.
        const auto entries = m_entries;
        for (const auto& entry : entries) {
            if (entry->connected)
                entry->slot(args...);
        }
        std::erase_if(m_entries, [](const auto& entry) { return !entry->connected; });
    }

    std::size_t connectionCount() const {
        std::size_t count = 0;
        for (const auto& entry : m_entries)
            count += entry->connected ? 1 : 0;
        return count;
    }

private:
    struct Entry {
        Slot slot;
        bool connected;
    };

    std::vector<std::shared_ptr<Entry>> m_entries;
};

// Stores `value` in `field` and tells the signal's slots which property
// changed; an equal value is stored without telling anyone.
template <typename T, typename Property>
void assignNotifying(T& field, T value, Signal<Property>& signal, Property property) {
    if (field == value)
        return;
    field = std::move(value);
    signal.notify(property);
}

} // namespace vantorel
