#include <VantorelCore/Robots/ContentSignal.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>

#include <algorithm>

namespace vantorel {

namespace {

// The pieces between the characters equal to `separator`. A separator that a
// combining mark extends is another character and does not split.
std::vector<std::string_view> splitAtCharacter(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    std::size_t pieceBegin = 0;
    std::size_t offset = 0;
    Text::forEachGrapheme(text, [&](std::string_view character) {
        if (character == separator) {
            pieces.push_back(text.substr(pieceBegin, offset - pieceBegin));
            pieceBegin = offset + character.size();
        }
        offset += character.size();
        return true;
    });
    pieces.push_back(text.substr(pieceBegin));
    return pieces;
}

// The byte offset of the first character equal to `character`.
std::optional<std::size_t> firstCharacter(std::string_view text, std::string_view character) {
    if (text.find(character) == std::string_view::npos)
        return std::nullopt;
    std::optional<std::size_t> found;
    std::size_t offset = 0;
    Text::forEachGrapheme(text, [&](std::string_view current) {
        if (current == character) {
            found = offset;
            return false;
        }
        offset += current.size();
        return true;
    });
    return found;
}

std::optional<bool> yesOrNo(std::string_view value) {
    const std::string lowered = Text::lowercased(value);
    if (lowered == "yes")
        return true;
    if (lowered == "no")
        return false;
    return std::nullopt;
}

} // namespace

std::optional<bool> ContentSignal::Entry::allowed() const {
    return yesOrNo(value);
}

Json ContentSignal::Entry::toJSON() const {
    Json json = Json::object();
    json::put(json, "key", key);
    json::put(json, "value", value);
    return json;
}

ContentSignal::Entry ContentSignal::Entry::fromJSON(const Json& json) {
    return Entry{
        .key = json::required<std::string>(json, "key"),
        .value = json::required<std::string>(json, "value"),
    };
}

ContentSignal::ContentSignal(std::int64_t line_, std::string text_, std::string_view value_,
                             std::vector<std::string> userAgents_)
    : line(line_)
    , text(std::move(text_))
    , userAgents(std::move(userAgents_)) {
    for (const std::string_view rawPiece : splitAtCharacter(value_, ",")) {
        const std::string_view piece = Text::trimWhitespace(rawPiece);
        if (piece.empty())
            continue;
        const auto equals = firstCharacter(piece, "=");
        if (!equals) {
            unparsed.emplace_back(piece);
            continue;
        }
        std::string key = Text::lowercased(Text::trimWhitespace(piece.substr(0, *equals)));
        if (key.empty()) {
            unparsed.emplace_back(piece);
            continue;
        }
        entries.push_back(Entry{
            .key = std::move(key),
            .value = std::string(Text::trimWhitespace(piece.substr(*equals + 1))),
        });
    }
}

bool ContentSignal::isDefinedKey(std::string_view key) {
    return std::find(definedKeys.begin(), definedKeys.end(), key) != definedKeys.end();
}

std::optional<std::string> ContentSignal::value(std::string_view key) const {
    const std::string wanted = Text::lowercased(key);
    const auto found = std::find_if(entries.rbegin(), entries.rend(),
                                    [&](const Entry& entry) { return entry.key == wanted; });
    if (found == entries.rend())
        return std::nullopt;
    return found->value;
}

std::optional<bool> ContentSignal::allows(std::string_view key) const {
    const auto found = value(key);
    return found ? yesOrNo(*found) : std::nullopt;
}

Json ContentSignal::toJSON() const {
    Json json = Json::object();
    json::put(json, "line", line);
    json::put(json, "text", text);
    json::put(json, "entries", entries);
    json::put(json, "unparsed", unparsed);
    json::put(json, "userAgents", userAgents);
    return json;
}

ContentSignal ContentSignal::fromJSON(const Json& json) {
    ContentSignal signal;
    signal.line = json::required<std::int64_t>(json, "line");
    signal.text = json::required<std::string>(json, "text");
    signal.entries = json::required<std::vector<Entry>>(json, "entries");
    signal.unparsed = json::required<std::vector<std::string>>(json, "unparsed");
    signal.userAgents = json::required<std::vector<std::string>>(json, "userAgents");
    return signal;
}

} // namespace vantorel
