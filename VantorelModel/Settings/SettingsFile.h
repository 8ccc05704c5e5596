#pragma once

// The settings as one flat JSON object in the settings file
// ($XDG_CONFIG_HOME/vantorel/settings.json): read once when the store is
// made, written whole and atomically after every change, readable by the
// user alone.
//
// A file that cannot be read or is not a JSON object never stops the
// application: the store starts empty, so every reader sees its defaults,
// and before the first write the old file is moved aside to
// "settings.json.corrupt-N" (the first free N, never replacing an earlier
// copy), so nothing the user had is lost silently. The store says that the
// settings were lost (lostStoredSettings), so that a reader whose default
// is riskier than what the user may have chosen can take the safe side. A
// value of a kind the settings never hold (null, a list, an object) reads
// as never stored.
//
// A known key (one of the `Kinds` the store is made with) whose value is of
// another kind, "true" for a Boolean say, is a file the user wrote but we
// cannot read as meant: the key reads as never stored, the other values are
// kept, and the file is moved aside before the first write just the same,
// with the store naming the key (unreadableSettings).
//
// Main thread, like its users; the file is small, so a write is quick.

#include <VantorelModel/Settings/SettingsStore.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vantorel {

class SettingsFile final : public SettingsStore {
public:
    static constexpr const char* fileName = "settings.json";

    // Reads the file at `path`, checking the keys of `known` for their
    // kinds; its folder is made (for the user alone) at the first write.
    explicit SettingsFile(std::filesystem::path path, const Kinds& known = {});

    std::optional<Value> object(std::string_view key) const override;
    // For the life of the store, also once the file was moved aside.
    bool lostStoredSettings() const override {
        return m_foundUnreadable || !m_unreadableKeys.empty();
    }
    std::vector<std::string> unreadableSettings() const override { return m_unreadableKeys; }
    // Keeps the values for this process even when the file cannot be
    // written; the next write tries again.
    void write(const Entries& entries) override;

    const std::filesystem::path& path() const { return m_path; }

private:
    void load(const Kinds& known);
    // Moves an unreadable file out of the way; false when it could not be.
    bool moveAside();

    std::filesystem::path m_path;
    std::map<std::string, Value, std::less<>> m_values;
    bool m_foundUnreadable = false;
    std::vector<std::string> m_unreadableKeys;
    bool m_mustMoveAside = false;
};

} // namespace vantorel
