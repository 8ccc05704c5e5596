/*
 * Keeps settings in a map, replaces a key's old value on write and counts one write per call,
 * however many entries it carries.
 */
#include <VantorelModel/Settings/MemorySettingsStore.h>

namespace vantorel {

std::optional<SettingsStore::Value> MemorySettingsStore::object(std::string_view key) const {
    if (const auto found = m_values.find(key); found != m_values.end())
        return found->second;
    return std::nullopt;
}

void MemorySettingsStore::write(const Entries& entries) {
    for (const auto& [key, value] : entries)
        m_values.insert_or_assign(key, value);
    ++m_writes;
}

} // namespace vantorel
