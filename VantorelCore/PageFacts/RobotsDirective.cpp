#include <VantorelCore/PageFacts/RobotsDirective.h>
#include <VantorelCore/Text/SplitText.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>

namespace vantorel {

namespace robots_detail {

std::vector<std::string_view> listPieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    for (const std::string_view piece : splitDroppingEmpty(text, ',')) {
        if (const auto trimmed = Text::trimWhitespaceAndNewlines(piece); !trimmed.empty())
            pieces.push_back(trimmed);
    }
    return pieces;
}

bool continuesDate(std::string_view piece) {
    // The first token runs up to the first colon or white-space character.
    std::size_t offset = 0;
    std::size_t tokenBegin = std::string_view::npos;
    std::size_t tokenEnd = piece.size();
    while (offset < piece.size()) {
        const std::size_t here = offset;
        const char32_t c = *Text::nextCodePoint(piece, offset);
        const bool separator = c == U':' || Text::isWhiteSpaceProperty(c);
        if (tokenBegin == std::string_view::npos) {
            if (!separator)
                tokenBegin = here;
        } else if (separator) {
            tokenEnd = here;
            break;
        }
    }
    const std::string firstToken =
        tokenBegin == std::string_view::npos
            ? std::string()
            : Text::lowercased(piece.substr(tokenBegin, tokenEnd - tokenBegin));
    return !RobotsDirective::knownNames().contains(firstToken);
}

RobotsDirective directiveFromPiece(std::string_view piece) {
    const std::size_t colon = piece.find(':');
    if (colon == std::string_view::npos)
        return RobotsDirective{.name = Text::lowercased(piece), .value = std::nullopt};
    RobotsDirective directive{.name =
                                  Text::lowercased(Text::trimWhitespace(piece.substr(0, colon))),
                              .value = std::nullopt};
    const auto value = Text::trimWhitespace(piece.substr(colon + 1));
    if (!value.empty())
        directive.value = std::string(value);
    return directive;
}

void appendToDate(RobotsDirective& directive, std::string_view piece) {
    // Appended in place: a hostile value can continue a date thousands of times.
    if (directive.value)
        directive.value->append(", ").append(piece);
    else
        directive.value = std::string(piece);
}

} // namespace robots_detail

std::string RobotsDirective::text() const {
    return value ? name + ": " + *value : name;
}

std::vector<RobotsDirective> RobotsDirective::parseList(std::string_view content) {
    std::vector<RobotsDirective> directives;
    for (const auto piece : robots_detail::listPieces(content)) {
        if (!directives.empty() && directives.back().name == "unavailable_after" &&
            robots_detail::continuesDate(piece)) {
            robots_detail::appendToDate(directives.back(), piece);
            continue;
        }
        directives.push_back(robots_detail::directiveFromPiece(piece));
    }
    return directives;
}

const std::set<std::string, std::less<>>& RobotsDirective::knownNames() {
    static const std::set<std::string, std::less<>> names{"all",
                                                          "index",
                                                          "noindex",
                                                          "follow",
                                                          "nofollow",
                                                          "none",
                                                          "nosnippet",
                                                          "indexifembedded",
                                                          "max-snippet",
                                                          "max-image-preview",
                                                          "max-video-preview",
                                                          "notranslate",
                                                          "noimageindex",
                                                          "unavailable_after",
                                                          "noarchive",
                                                          "nocache",
                                                          "nositelinkssearchbox"};
    return names;
}

const std::set<std::string, std::less<>>& RobotsDirective::ignoredByGoogleNames() {
    static const std::set<std::string, std::less<>> names{"noarchive", "nocache",
                                                          "nositelinkssearchbox"};
    return names;
}

Json RobotsDirective::toJSON() const {
    Json json = Json::object();
    json::put(json, "name", name);
    json::putIfPresent(json, "value", value);
    return json;
}

RobotsDirective RobotsDirective::fromJSON(const Json& json) {
    return RobotsDirective{
        .name = json::required<std::string>(json, "name"),
        .value = json::optional<std::string>(json, "value"),
    };
}

} // namespace vantorel
