#pragma once

// The question the save dialog asks before an export replaces what stands
// under the chosen name. A symbolic link is replaced by the new file, not
// followed, so the question says that the name is a link, where it points
// and that the file there stays as it is. Pure but for reading the name's
// entry.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

struct ReplaceQuestion {
    static constexpr std::string_view cancelTitle = "Cancel";

    std::string text;
    std::string informativeText;
    std::string actionTitle;

    bool operator==(const ReplaceQuestion&) const = default;

    // Nothing for a free name, and for a folder (also at a link's end),
    // which the dialog opens instead.
    static std::optional<ReplaceQuestion> forPath(const std::filesystem::path& path);
};

} // namespace vantorel
