#pragma once

// Counts and first values of one HTML document's title, meta description and
// viewport elements, its <html lang> and its empty <h1> elements.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONReader.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct DocumentFacts {
    std::int64_t titleCount = 0;
    std::vector<std::string> titles; // at most maxRecordedValues, each at most maxValueLength
    std::int64_t metaDescriptionCount = 0;
    std::vector<std::string> metaDescriptions;
    std::optional<std::string> htmlLang; // as written
    std::int64_t viewportCount = 0;
    std::optional<std::string> viewport; // first viewport content, trimmed and cut
    std::int64_t emptyH1Count = 0;

    bool operator==(const DocumentFacts&) const = default;

    static constexpr std::int64_t maxRecordedValues = 8;
    static constexpr std::int64_t maxValueLength = 300; // characters

    // Absent when htmlLang is absent or blank.
    std::optional<std::string> trimmedHTMLLang() const;
    bool hasViewport() const;
    // "Missing", "Empty (language unknown)" or the value as written.
    std::string htmlLangDescription() const;
    // "Missing", the content or "No content", plus " (N viewport tags)" for several.
    std::string viewportDescription() const;

    struct DetailLine {
        std::string label;
        std::string value;
        bool operator==(const DetailLine&) const = default;
    };

    // The page detail rows of an analysed document, naming the served HTML's
    // value where a rendered page's served HTML differs. `served` is present
    // only for a rendered page whose served HTML has facts; `h1Count` is the
    // number of the page's level-1 headings. Empty without `analysed`.
    static std::vector<DetailLine> detailLines(const std::optional<DocumentFacts>& analysed,
                                               const std::optional<DocumentFacts>& served,
                                               std::int64_t h1Count);

    Json toJSON() const;

    void writeJSON(JSONOutput& out) const;
    static DocumentFacts fromJSON(const Json& json);
    static DocumentFacts readJSON(JSONReader& in);
};

} // namespace vantorel
