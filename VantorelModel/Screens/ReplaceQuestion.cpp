/*
 * Decides whether saving under a path needs a question first, and words it. The name's own entry
 * is read without following a link; a link is then followed once to see whether it ends at a
 * folder, and read once to name its target.
 */
#include <VantorelCore/Text/UTF8.h>
#include <VantorelModel/Screens/ReplaceQuestion.h>

#include <sys/stat.h>
#include <system_error>

namespace vantorel {

namespace {

// A path as the user reads it: its bytes as text, quoted.
std::string quoted(const std::filesystem::path& path) {
    return "\u201C" + Text::decodeUTF8Replacing(path.native()) + "\u201D";
}

} // namespace

std::optional<ReplaceQuestion> ReplaceQuestion::forPath(const std::filesystem::path& path) {
    struct stat entry {};
    // Any failure of lstat counts as a free name, not just a missing entry.
    if (::lstat(path.c_str(), &entry) != 0)
        return std::nullopt;
    const std::string name = quoted(path.filename());
    if (S_ISLNK(entry.st_mode)) {
        struct stat end {};
        // A link whose target is missing makes stat fail, so it still gets the link question
        // below.
        if (::stat(path.c_str(), &end) == 0 && S_ISDIR(end.st_mode))
            return std::nullopt;
        std::error_code error;
        std::filesystem::path pointsTo = std::filesystem::read_symlink(path, error);
        // A relative target counts from the link's folder: "../c.json" read from /a/b/link becomes
        // /a/c.json. After a failed read the path is empty and the result of this step goes
        // unused.
        if (pointsTo.is_relative())
            pointsTo = (path.parent_path() / pointsTo).lexically_normal();
        const std::string where = error ? std::string("another file") : quoted(pointsTo);
        return ReplaceQuestion{
            .text = name + " is a symbolic link to " + where +
                    ". Do you want to replace the link with the export?",
            .informativeText = "The export is saved as a new file named " + name +
                               " in its place; " + where + " stays as it is.",
            .actionTitle = "Replace Link",
        };
    }
    if (S_ISDIR(entry.st_mode))
        return std::nullopt;
    return ReplaceQuestion{
        .text = name + " already exists. Do you want to replace it?",
        .informativeText = "Replacing it overwrites its current contents.",
        .actionTitle = "Replace",
    };
}

} // namespace vantorel
