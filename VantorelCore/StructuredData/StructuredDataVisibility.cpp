#include <VantorelCore/StructuredData/Decimal38.h>
#include <VantorelCore/StructuredData/RetiredTypesAndInvalidValues.h>
#include <VantorelCore/StructuredData/StructuredDataDocument.h>
#include <VantorelCore/StructuredData/StructuredDataVisibility.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Regex.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>

#include <algorithm>
#include <unordered_set>

namespace vantorel {

namespace {

using Entity = StructuredDataDocument::Entity;
using Node = StructuredDataDocument::Node;
using DecimalSet = std::unordered_set<Decimal38, Decimal38Hash>;

constexpr std::size_t minimumKeyLength = 3;
constexpr std::size_t maxPricesPerProduct = 20;
constexpr std::size_t tokenWhiteSpaceBreakLength = 64;
constexpr std::size_t maxTokenLength = 128;
constexpr std::size_t maxPageNumbers = 100'000;

// --- Folding and searching ----------------------------------------------------

bool isLetterMarkOrNumber(char32_t c) {
    return Text::isLetter(c) || Text::isMark(c) || Text::isNumberCharacter(c);
}

// Case, diacritics and width folded away, then only letters, marks and
// numbers kept: "Café Crème – 250 g" and "CAFE CREME 250g" share a key.
std::u32string foldedKey(std::string_view text) {
    const std::u32string scalars = Text::toCodePoints(Text::foldedCaseDiacriticsAndWidth(text));
    std::u32string key;
    key.reserve(scalars.size());
    for (char32_t c : scalars) {
        if (isLetterMarkOrNumber(c))
            key.push_back(c);
    }
    return key;
}

// Knuth-Morris-Pratt: linear in the length of the page key.
bool containsRun(const std::u32string& haystack, const std::u32string& needle) {
    if (needle.empty())
        return true;
    std::vector<std::size_t> fallback(needle.size(), 0);
    for (std::size_t i = 1, k = 0; i < needle.size(); ++i) {
        while (k > 0 && needle[i] != needle[k])
            k = fallback[k - 1];
        if (needle[i] == needle[k])
            ++k;
        fallback[i] = k;
    }
    for (std::size_t i = 0, k = 0; i < haystack.size(); ++i) {
        while (k > 0 && haystack[i] != needle[k])
            k = fallback[k - 1];
        if (haystack[i] == needle[k])
            ++k;
        if (k == needle.size())
            return true;
    }
    return false;
}

// --- Character references -------------------------------------------------------

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::size_t position = text.find(from);
    if (position == std::string::npos)
        return;
    std::string replaced;
    std::size_t copied = 0;
    for (; position != std::string::npos; position = text.find(from, copied)) {
        replaced.append(text, copied, position - copied);
        replaced.append(to);
        copied = position + from.size();
    }
    replaced.append(text, copied, std::string::npos);
    text = std::move(replaced);
}

const std::optional<Regex>& numericReferenceRegex() {
    static const auto regex = Regex::compile("&#([xX][0-9A-Fa-f]{1,6}|[0-9]{1,7});");
    return regex;
}

std::string decodeNumericReferences(const std::string& text) {
    const auto& regex = numericReferenceRegex();
    if (!regex)
        return text;
    std::string decoded;
    std::size_t copied = 0;
    for (const auto& match : regex->allMatches(text)) {
        decoded.append(text, copied, match.whole.begin - copied);
        const auto digits = *match.groups[0];
        std::string_view number(text.data() + digits.begin, digits.end - digits.begin);
        int base = 10;
        if (number.front() == 'x' || number.front() == 'X') {
            base = 16;
            number.remove_prefix(1);
        }
        std::uint32_t codePoint = 0;
        for (char c : number) {
            const std::uint32_t digit = c <= '9'
                                            ? static_cast<std::uint32_t>(c - '0')
                                            : static_cast<std::uint32_t>((c | 0x20) - 'a' + 10);
            codePoint = codePoint * static_cast<std::uint32_t>(base) + digit;
        }
        if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
            decoded += ' ';
        else
            Text::appendUTF8(decoded, static_cast<char32_t>(codePoint));
        copied = match.whole.end;
    }
    decoded.append(text, copied, std::string::npos);
    return decoded;
}

std::string decodeCharacterReferences(std::string_view value) {
    std::string text(value);
    if (text.find('&') == std::string::npos)
        return text;
    // First, so that a doubly escaped "&amp;quot;" ends as a quotation mark.
    replaceAll(text, "&amp;", "&");
    if (text.find("&#") != std::string::npos)
        text = decodeNumericReferences(text);
    replaceAll(text, "&quot;", "\"");
    replaceAll(text, "&apos;", "'");
    replaceAll(text, "&lt;", "<");
    replaceAll(text, "&gt;", ">");
    replaceAll(text, "&nbsp;", " ");
    return text;
}

// --- Numbers --------------------------------------------------------------------

// A price or rating as written in the JSON-LD: trimmed of spaces and tabs,
// one trailing "%" dropped, then a plain decimal number.
std::optional<Decimal38> readValueNumber(std::string_view value) {
    std::string_view text = Text::trimWhitespace(value);
    if (text.ends_with('%'))
        text.remove_suffix(1);
    if (!GoogleStructuredData::isNumber(text))
        return std::nullopt;
    return Decimal38::parse(text);
}

bool isSeparatorCharacter(char32_t c) {
    return c == U' ' || c == U'\u00A0' || c == U'\u202F' || c == U'\u2009' || c == U'\'' ||
           c == U'\u2019';
}

bool isTokenCharacter(char32_t c) {
    return (c >= U'0' && c <= U'9') || c == U'.' || c == U',' || isSeparatorCharacter(c);
}

bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// One candidate read with `decimal` as the decimal point; the other of "."
// and "," and the separator characters group the digits in threes.
std::optional<Decimal38> readCandidate(std::u32string_view candidate, char32_t decimal) {
    std::string number;
    std::size_t digitsSinceSeparator = 0;
    bool sawGroup = false;
    bool sawDecimal = false;
    for (char32_t c : candidate) {
        if (isDigit(c)) {
            number += static_cast<char>(c);
            ++digitsSinceSeparator;
        } else if (c == decimal) {
            if (sawDecimal || (sawGroup && digitsSinceSeparator != 3))
                return std::nullopt;
            number += '.';
            sawDecimal = true;
            digitsSinceSeparator = 0;
        } else {
            if (digitsSinceSeparator == 0 || sawDecimal ||
                (sawGroup && digitsSinceSeparator != 3) || (!sawGroup && digitsSinceSeparator > 3))
                return std::nullopt;
            sawGroup = true;
            digitsSinceSeparator = 0;
        }
    }
    if (sawGroup && !sawDecimal && digitsSinceSeparator != 3)
        return std::nullopt;
    if (number.empty() || number.front() == '.' || number.back() == '.')
        return std::nullopt;
    return Decimal38::parse(number);
}

void readToken(std::u32string_view token, DecimalSet& numbers) {
    const auto first = std::find_if(token.begin(), token.end(), isDigit);
    if (first == token.end())
        return;
    const auto last = std::find_if(token.rbegin(), token.rend(), isDigit).base();
    const std::u32string_view trimmed(&*first, static_cast<std::size_t>(last - first));

    std::vector<std::u32string> candidates{std::u32string(trimmed)};
    if (std::any_of(trimmed.begin(), trimmed.end(), isSeparatorCharacter)) {
        std::u32string joined;
        for (char32_t c : trimmed) {
            if (!Text::isWhiteSpaceProperty(c))
                joined.push_back(c);
        }
        candidates.push_back(std::move(joined));
        std::u32string piece;
        for (char32_t c : trimmed) {
            if (isSeparatorCharacter(c)) {
                if (!piece.empty())
                    candidates.push_back(std::move(piece));
                piece.clear();
            } else {
                piece.push_back(c);
            }
        }
        if (!piece.empty())
            candidates.push_back(std::move(piece));
    }
    for (const auto& candidate : candidates) {
        for (char32_t decimal : {U'.', U','}) {
            if (auto number = readCandidate(candidate, decimal))
                numbers.insert(*number);
        }
    }
}

// Every number the page text shows, read with both decimal points.
DecimalSet pageNumbers(std::string_view pageText) {
    DecimalSet numbers;
    std::u32string token;
    auto visit = [&](std::string_view character) {
        if (numbers.size() >= maxPageNumbers)
            return false;
        std::size_t offset = 0;
        const char32_t first = Text::nextCodePoint(character, offset).value_or(U'\uFFFD');
        const bool single = offset == character.size();
        if (!single || !isTokenCharacter(first)) {
            readToken(token, numbers);
            token.clear();
            return true;
        }
        if (token.size() >= tokenWhiteSpaceBreakLength && Text::isWhiteSpaceProperty(first)) {
            // The blank ends a long token and is the first character of the next.
            readToken(token, numbers);
            token.assign(1, first);
            return true;
        }
        if (token.size() < maxTokenLength)
            token.push_back(first);
        return true;
    };
    const bool isASCII = std::all_of(pageText.begin(), pageText.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (isASCII) {
        // Every ASCII character is one scalar here; "\r\n" ends a token either way.
        for (std::size_t i = 0; i < pageText.size(); ++i) {
            if (!visit(pageText.substr(i, 1)))
                break;
        }
    } else {
        Text::forEachGrapheme(pageText, visit);
    }
    readToken(token, numbers);
    return numbers;
}

// --- Comparisons ------------------------------------------------------------------

struct Comparison {
    std::string property;
    std::string path;
    std::string value;
    std::u32string key;             // a text comparison
    std::vector<Decimal38> numbers; // a number comparison
};

const std::string* firstText(const Entity& entity, std::string_view property) {
    const auto found = entity.properties.find(property);
    if (found == entity.properties.end())
        return nullptr;
    for (const auto& value : found->second) {
        if (const auto* text = std::get_if<std::string>(&value))
            return text;
    }
    return nullptr;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty())
            text += " / ";
        text += part;
    }
    return text;
}

class ComparisonCollector {
public:
    std::vector<Comparison> collect(const StructuredDataDocument& document) {
        std::unordered_set<const Entity*> taken;
        for (const Node& node : document.nodes()) {
            if (node.property && *node.property != "mainEntity")
                continue;
            if (!node.entity || !node.entity->isSchemaOrg || node.isReference())
                continue;
            if (!taken.insert(node.entity).second)
                continue;
            collectEntity(*node.entity);
        }
        return std::move(m_comparisons);
    }

private:
    void collectEntity(const Entity& entity) {
        if (entity.isType({"Product"})) {
            if (const auto* name = firstText(entity, "name"))
                addText("Product.name", entity, *name);
            collectPrices(entity);
        }
        const bool isArticle = entity.declaresType("Article") ||
                               entity.declaresType("NewsArticle") ||
                               entity.declaresType("BlogPosting");
        if (isArticle) {
            if (const auto* headline = firstText(entity, "headline"))
                addText("Article.headline", entity, *headline);
        }
        for (const Entity* rating : entity.linkedEntities("aggregateRating")) {
            if (isRating(*rating))
                handleRating(*rating);
        }
        if (isRating(entity))
            handleRating(entity);
    }

    bool isRating(const Entity& entity) const {
        return entity.isSchemaOrg && !entity.isUnresolved &&
               entity.declaresType("AggregateRating") && !m_handledRatings.contains(&entity);
    }

    void add(Comparison comparison) {
        if (static_cast<std::int64_t>(m_comparisons.size()) < StructuredDataVisibility::maxChecks)
            m_comparisons.push_back(std::move(comparison));
    }

    void addText(const char* property, const Entity& entity, const std::string& value) {
        std::u32string key = foldedKey(decodeCharacterReferences(value));
        // Too short to mean anything in the page.
        if (key.size() < minimumKeyLength)
            return;
        add({property, entity.path, value, std::move(key), {}});
    }

    void collectPrices(const Entity& product) {
        std::vector<std::string> written;
        std::vector<Decimal38> numbers;
        for (const Entity* offer : product.linkedEntities("offers")) {
            if (numbers.size() >= maxPricesPerProduct)
                break;
            if (!offer->isSchemaOrg || offer->isUnresolved || !offer->isType({"Offer"}))
                continue;
            for (const char* property : {"price", "lowPrice"}) {
                const auto* text = firstText(*offer, property);
                if (!text)
                    continue;
                const auto number = readValueNumber(*text);
                if (number && *number != Decimal38()) {
                    written.push_back(*text);
                    numbers.push_back(*number);
                    break;
                }
            }
        }
        if (!numbers.empty())
            add({"Product.offers.price", product.path, joined(written), {}, std::move(numbers)});
    }

    void handleRating(const Entity& rating) {
        m_handledRatings.insert(&rating);
        std::vector<std::string> written;
        std::vector<Decimal38> numbers;
        for (const char* property : {"ratingValue", "ratingCount", "reviewCount"}) {
            const auto* text = firstText(rating, property);
            if (!text)
                continue;
            written.push_back(*text);
            if (const auto number = readValueNumber(*text))
                numbers.push_back(*number);
        }
        if (!numbers.empty())
            add({"AggregateRating", rating.path, joined(written), {}, std::move(numbers)});
    }

    std::vector<Comparison> m_comparisons;
    std::unordered_set<const Entity*> m_handledRatings;
};

} // namespace

std::optional<StructuredDataVisibility>
StructuredDataVisibility::check(const std::vector<std::string>& jsonLD, std::string_view pageText,
                                bool enabled) {
    if (!enabled || jsonLD.empty())
        return std::nullopt;
    // A text of at most that many bytes cannot hold more characters.
    if (pageText.size() > static_cast<std::size_t>(maxPageTextLength) &&
        Text::graphemeCount(pageText) > maxPageTextLength)
        return std::nullopt;

    return StructuredDataDocument::withDocument(
        jsonLD, std::nullopt,
        [&](const StructuredDataDocument& document) -> std::optional<StructuredDataVisibility> {
            // Nothing is judged on JSON-LD that was not read completely.
            if (document.isPartial())
                return std::nullopt;
            const std::vector<Comparison> comparisons = ComparisonCollector().collect(document);
            if (comparisons.empty())
                return std::nullopt;
            const std::u32string pageKey = foldedKey(pageText);
            if (pageKey.empty())
                return std::nullopt;

            std::optional<DecimalSet> numbers; // read once, on the first number test
            StructuredDataVisibility result;
            result.checked = static_cast<std::int64_t>(comparisons.size());
            for (const Comparison& comparison : comparisons) {
                bool found = false;
                if (comparison.numbers.empty()) {
                    found = containsRun(pageKey, comparison.key);
                } else {
                    if (!numbers)
                        numbers = pageNumbers(pageText);
                    found = std::any_of(
                        comparison.numbers.begin(), comparison.numbers.end(),
                        [&](const Decimal38& number) { return numbers->contains(number); });
                }
                if (!found)
                    result.missing.push_back(
                        {comparison.property, comparison.path, comparison.value});
            }
            return result;
        });
}

Json StructuredDataVisibility::Value::toJSON() const {
    Json json = Json::object();
    json::put(json, "property", property);
    json::put(json, "path", path);
    json::put(json, "value", value);
    return json;
}

StructuredDataVisibility::Value StructuredDataVisibility::Value::fromJSON(const Json& json) {
    return {json::required<std::string>(json, "property"),
            json::required<std::string>(json, "path"), json::required<std::string>(json, "value")};
}

Json StructuredDataVisibility::toJSON() const {
    Json json = Json::object();
    json::put(json, "checked", checked);
    json::put(json, "missing", missing);
    return json;
}

StructuredDataVisibility StructuredDataVisibility::fromJSON(const Json& json) {
    return {json::required<std::int64_t>(json, "checked"),
            json::required<std::vector<Value>>(json, "missing")};
}

} // namespace vantorel
