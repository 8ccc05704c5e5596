#pragma once

// Asks the user where to save an export. In the application a file dialog
// that does not block the event loop; in tests a prepared answer.

#include <VantorelCore/Support/RawValueEnum.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vantorel {

class FileSaver {
public:
    // What the file holds; the dialog offers only that kind.
    enum class ContentType { json, commaSeparatedText };

    using Completion = std::function<void(std::optional<std::filesystem::path>)>;

    virtual ~FileSaver() = default;

    // Called on the main thread; the dialog opens in `folder` with
    // `suggestedName` proposed. `completion` runs there later with the
    // chosen path, or with nothing when the user cancelled.
    virtual void chooseSaveLocation(const std::filesystem::path& folder,
                                    const std::string& suggestedName, ContentType type,
                                    Completion completion) = 0;
};

template <>
struct EnumTable<FileSaver::ContentType> {
    using ContentType = FileSaver::ContentType;
    static constexpr std::array entries{
        EnumEntry{ContentType::json, "json", "JSON"},
        EnumEntry{ContentType::commaSeparatedText, "csv", "CSV"},
    };
};

} // namespace vantorel
