#pragma once

// The user's settings under dotted keys ("crawler.maxPages", "mcp.port",
// "onboarding.complete"). A value keeps its type exactly: a Boolean is not
// an integer, 2.0 is not an integer, and a key never stored reads as
// absent, so "never stored" and "stored as false" stay apart. Each reader
// decides what a missing value or one of another type means.
//
// One store serves the crawler settings, the MCP controller and the
// application model; all three use it from the main thread. A write of
// several entries is one write of the whole settings. Each of them names
// the keys it keeps and the kind of value each holds (`Kinds`), so that a
// store reading what a person may have edited can tell a mistyped value
// from one never stored.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vantorel {

class SettingsStore {
public:
    using Value = std::variant<bool, std::int64_t, double, std::string>;
    using Entries = std::vector<std::pair<std::string, Value>>;
    // The kind of value a key holds: a Boolean, an integer or a text.
    enum class Kind { boolean, integer, text };
    using Kinds = std::vector<std::pair<std::string_view, Kind>>;

    virtual ~SettingsStore() = default;

    // The stored value, or nothing when the key was never stored.
    virtual std::optional<Value> object(std::string_view key) const = 0;
    // Stores every entry, replacing what the keys held. Never throws: a
    // store that cannot persist keeps the values for this process.
    virtual void write(const Entries& entries) = 0;
    // True when settings stored before could not be read and began as never
    // stored: every key, when a settings file had to be set aside, or the
    // keys of unreadableSettings().
    virtual bool lostStoredSettings() const { return false; }
    // The known keys whose stored values were of another kind, in key
    // order; empty when nothing was lost, and when the whole file was.
    virtual std::vector<std::string> unreadableSettings() const { return {}; }

    // The value when it has exactly that type, else nothing.
    std::optional<bool> boolValue(std::string_view key) const;
    std::optional<std::int64_t> integerValue(std::string_view key) const;
    std::optional<std::string> stringValue(std::string_view key) const;

    void setBool(std::string_view key, bool value);
    void setInteger(std::string_view key, std::int64_t value);
};

} // namespace vantorel
