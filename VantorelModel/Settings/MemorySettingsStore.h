#pragma once

#include <VantorelModel/Settings/SettingsStore.h>

#include <cstddef>
#include <map>
#include <string>

namespace vantorel {

// Settings held for this process only: the store of tests, and what a
// settings file falls back to. Counts its writes, so a test can tell how
// often the settings were saved.
class MemorySettingsStore : public SettingsStore {
public:
    MemorySettingsStore() = default;
    explicit MemorySettingsStore(std::map<std::string, Value, std::less<>> values)
        : m_values(std::move(values)) {}

    std::optional<Value> object(std::string_view key) const override;
    void write(const Entries& entries) override;

    const std::map<std::string, Value, std::less<>>& values() const { return m_values; }
    std::size_t writeCount() const { return m_writes; }

private:
    std::map<std::string, Value, std::less<>> m_values;
    std::size_t m_writes = 0;
};

} // namespace vantorel
