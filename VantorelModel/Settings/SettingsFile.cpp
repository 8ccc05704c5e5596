/*
 * Loads a JSON settings file into a map once, answers reads from that map, and rewrites the whole
 * file from it on each write. Loading records in m_mustMoveAside whether the file on disk holds
 * something the map does not represent as meant. The first write then has to rename that file
 * before it puts a new one in its place. Failures while writing leave the map updated, so readers
 * in this process still see the new values.
 */
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Support/AtomicFileWriter.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelModel/Settings/SettingsFile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace vantorel {
namespace {

// Maps a JSON scalar to the matching variant type without converting between kinds; null, lists
// and objects give nothing.
std::optional<SettingsStore::Value> settingsValue(const Json& json) {
    switch (json.type()) {
    case Json::value_t::boolean:
        return json.get<bool>();
    case Json::value_t::number_integer:
        return json.get<std::int64_t>();
    // The JSON library reports a non-negative integer as unsigned, so a plain 500 arrives here and
    // becomes an int64. One past the int64 maximum, 9223372036854775808, becomes a double instead
    // of wrapping negative, and so fails the integer kind.
    case Json::value_t::number_unsigned:
        if (json.get<std::uint64_t>() <=
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<std::int64_t>(json.get<std::uint64_t>());
        return json.get<double>();
    case Json::value_t::number_float:
        return json.get<double>();
    case Json::value_t::string:
        return json.get<std::string>();
    default:
        return std::nullopt;
    }
}

bool holdsKind(const SettingsStore::Value& value, SettingsStore::Kind kind) {
    switch (kind) {
    case SettingsStore::Kind::boolean:
        return std::holds_alternative<bool>(value);
    case SettingsStore::Kind::integer:
        return std::holds_alternative<std::int64_t>(value);
    case SettingsStore::Kind::text:
        return std::holds_alternative<std::string>(value);
    }
    // Reached only when `kind` is none of the three enumerators.
    return false;
}

// The folder for the user alone, with any missing folders above it.
void makeFolder(const std::filesystem::path& folder) {
    if (folder.has_parent_path())
        std::filesystem::create_directories(folder.parent_path());
    // The mode applies only to a folder made here: one that already exists gives EEXIST and keeps
    // its permissions. The folders above it are created first, since mkdir makes a single level.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::filesystem::filesystem_error("cannot create the settings folder", folder,
                                                std::error_code(errno, std::generic_category()));
}

} // namespace

SettingsFile::SettingsFile(std::filesystem::path path, const Kinds& known)
    : m_path(std::move(path)) {
    load(known);
}

void SettingsFile::load(const Kinds& known) {
    std::ifstream file(m_path, std::ios::binary);
    if (!file) {
        // A missing file is a first launch; anything else is a file we
        // cannot read and must not overwrite unseen.
        std::error_code error;
        // A failed check counts like an existing file: when exists() sets `error`, nothing proves
        // that the file is absent.
        m_mustMoveAside = std::filesystem::exists(m_path, error) || error;
        m_foundUnreadable = m_mustMoveAside;
        return;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    const std::optional<Json> json = parseUntrustedJSON(contents.str());
    if (file.bad() || !json || !json->is_object()) {
        m_mustMoveAside = m_foundUnreadable = true;
        return;
    }
    for (const auto& [key, value] : json->items()) {
        std::optional<Value> read = settingsValue(value);
        const auto kind = std::find_if(known.begin(), known.end(),
                                       [&](const auto& entry) { return entry.first == key; });
        // An empty `read` counts as a mismatch too, so null under a known key is reported just
        // like the text "500" under an integer key. Keys that are not in `known` skip this test.
        if (kind != known.end() && !(read && holdsKind(*read, kind->second))) {
            // Kept aside with the rest of the file, never written back changed.
            m_unreadableKeys.push_back(key);
            m_mustMoveAside = true;
            continue;
        }
        // Keys outside `known` are kept as well, so a later write puts them back.
        if (read)
            m_values.emplace(key, std::move(*read));
    }
}

bool SettingsFile::moveAside() {
    // Tries .corrupt-1, .corrupt-2 and so on. Only a name already taken moves on to the next
    // number; another error ends the search, and 1000 taken names give up.
    for (std::int64_t suffix = 1; suffix <= 1000; ++suffix) {
        const std::filesystem::path aside =
            m_path.string() + ".corrupt-" + Text::integerText(suffix);
        // RENAME_NOREPLACE: an earlier moved-aside copy is never replaced.
        if (renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno == ENOENT)
            return true; // gone meanwhile: nothing left to keep
        if (errno != EEXIST)
            return false;
    }
    return false;
}

std::optional<SettingsStore::Value> SettingsFile::object(std::string_view key) const {
    if (const auto found = m_values.find(key); found != m_values.end())
        return found->second;
    return std::nullopt;
}

void SettingsFile::write(const Entries& entries) {
    for (const auto& [key, value] : entries)
        m_values.insert_or_assign(key, value);

    // Built from the whole map and not just `entries`, because the new file replaces the old one
    // entirely and would otherwise drop the other keys.
    Json json = Json::object();
    for (const auto& [key, value] : m_values)
        std::visit([&](const auto& held) { json[key] = held; }, value);
    try {
        makeFolder(m_path.parent_path());
        // Has to come before the atomic write, which would replace the old file. If the move
        // fails, the flag stays set and nothing is written, so the next call tries the move again;
        // once it succeeds, later writes go straight to the file.
        if (m_mustMoveAside) {
            if (!moveAside())
                return;
            m_mustMoveAside = false;
        }
        AtomicFileWriter::write(m_path, writeJSON(json, {.pretty = true}) + "\n",
                                AtomicFileWriter::Access::ownerOnly);
    } catch (const std::exception&) {
        // Settings never stop the application: the values live on in memory
        // and the next change writes them again.
    }
}

} // namespace vantorel
