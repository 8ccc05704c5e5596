#pragma once

// A real Secret Service for the keyring tests: a private session bus
// (dbus-daemon without service activation) and gnome-keyring-daemon on it
// with an unlocked login keyring, both in a temporary folder, started once
// per test process and stopped when it ends. The process's
// DBUS_SESSION_BUS_ADDRESS points at the private bus before any keyring
// call, so the user's own keyring is never touched and test processes
// running side by side do not meet. A missing program fails the test.

#include <filesystem>
#include <string>

namespace vantorel::testing {

class KeyringSession {
public:
    // Starts the session on first use; fails the calling test when it cannot.
    static KeyringSession& shared();

    const std::string& busAddress() const { return m_busAddress; }
    bool isRunning() const { return m_keyringPID > 0; }

    ~KeyringSession();

private:
    KeyringSession();

    std::filesystem::path m_folder;
    std::string m_busAddress;
    int m_busPID = -1;
    int m_keyringPID = -1;
};

} // namespace vantorel::testing
