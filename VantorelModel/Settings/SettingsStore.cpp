/*
 * Builds the typed reads and single-entry writes on the two virtual methods object() and write(),
 * so a concrete store implements only those.
 */
#include <VantorelModel/Settings/SettingsStore.h>

namespace vantorel {
namespace {

// get_if matches the held alternative exactly, so 2.0 or true read as an integer gives nothing,
// the same answer as a missing key.
template <typename T>
std::optional<T> valueOf(const std::optional<SettingsStore::Value>& value) {
    if (value) {
        if (const T* typed = std::get_if<T>(&*value))
            return *typed;
    }
    return std::nullopt;
}

} // namespace

std::optional<bool> SettingsStore::boolValue(std::string_view key) const {
    return valueOf<bool>(object(key));
}

std::optional<std::int64_t> SettingsStore::integerValue(std::string_view key) const {
    return valueOf<std::int64_t>(object(key));
}

std::optional<std::string> SettingsStore::stringValue(std::string_view key) const {
    return valueOf<std::string>(object(key));
}

void SettingsStore::setBool(std::string_view key, bool value) {
    write({{std::string(key), value}});
}

void SettingsStore::setInteger(std::string_view key, std::int64_t value) {
    write({{std::string(key), value}});
}

} // namespace vantorel
