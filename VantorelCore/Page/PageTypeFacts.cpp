/*
 * Gathers and stores evidence about what kind of page was seen. It collects type names from
 * JSON-LD, recognises form actions that add to a cart and text that reads as a question, and
 * converts the facts to and from JSON. PageTypeAssessment uses the question test on headings and
 * reads several of the stored facts.
 */
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONTreeReader.h>
#include <VantorelCore/Page/PageTypeFacts.h>
#include <VantorelCore/StructuredData/StructuredDataDocument.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>

#include <algorithm>
#include <set>

namespace vantorel {

namespace {

// Only the start of an action is looked at, so a huge attribute costs little.
constexpr std::int64_t actionPrefixLength = 2048;
// Counted in characters as a reader sees them, after trimming and with the question mark: "Why?"
// has 4 and fails, "How so?" has 7 and passes.
constexpr std::int64_t minQuestionLength = 6;

} // namespace

void PageTypeFacts::recordJSONLDTypes(const std::vector<std::string>& jsonLD) {
    StructuredDataDocument::withDocument(
        jsonLD, std::nullopt, [this](const StructuredDataDocument& document) {
            // Sorting also decides which names survive the cap: the first maxTypes in text order,
            // whatever their order in the page.
            std::set<std::string> distinct; // sorted by plain text comparison
            for (const auto& node : document.nodes())
                distinct.insert(node.types.begin(), node.types.end());
            std::vector<std::string> types;
            types.reserve(std::min<std::size_t>(distinct.size(), maxTypes));
            for (const auto& type : distinct) {
                if (static_cast<std::int64_t>(types.size()) == maxTypes)
                    break;
                types.push_back(type);
            }
            // True if the document was read only in part or names were left out. Exactly maxTypes
            // distinct names do not count as capped.
            jsonLDCapped =
                document.isPartial() || static_cast<std::int64_t>(distinct.size()) > maxTypes;
            jsonLDTypes = std::move(types);
        });
}

bool PageTypeFacts::isAddToCartAction(std::string_view action) {
    const std::string text = Text::lowercased(Text::graphemePrefix(action, actionPrefixLength));

    // The path part is the first non-empty piece between "?" and "#".
    std::string_view pathPart;
    const std::string_view whole = text;
    // Skips empty pieces: for "?x=1#top" the first piece is empty, so the second round yields
    // "x=1". An empty action runs once, finds nothing and leaves pathPart empty.
    for (std::size_t begin = 0; begin <= whole.size();) {
        const std::size_t end = std::min(whole.find_first_of("?#", begin), whole.size());
        if (end > begin) {
            pathPart = whole.substr(begin, end - begin);
            break;
        }
        begin = end + 1;
    }
    // Tests the ending only, so "/de/cart/add" matches as well, while "/cart/address" does not.
    if (pathPart.ends_with("/cart/add") || pathPart.ends_with("/cart/add/") ||
        pathPart.ends_with("/cart/add.js"))
        return true;
    // Searches the whole shortened text, as the parameter sits after the path part. The leading
    // "?" or "&" keeps longer names that merely end in "add-to-cart" from matching.
    return text.find("?add-to-cart=") != std::string::npos ||
           text.find("&add-to-cart=") != std::string::npos;
}

bool PageTypeFacts::looksLikeQuestion(std::string_view text) {
    const std::string_view trimmed = Text::trimWhitespaceAndNewlines(text);
    if (Text::graphemeCount(trimmed) < minQuestionLength)
        return false;
    // Also accepts the full-width question mark, U+FF1F, common in Chinese and Japanese text.
    return trimmed.ends_with("?") || trimmed.ends_with("\uFF1F");
}

void PageTypeFacts::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::field(out, "microdata_types", microdataTypes);
    json::field(out, "rdfa_types", rdfaTypes);
    json::field(out, "types_capped", typesCapped);
    json::field(out, "price_meta", priceMeta);
    json::field(out, "add_to_cart_forms", addToCartForms);
    json::field(out, "article_published_meta", articlePublishedMeta);
    json::field(out, "article_elements", articleElements);
    json::field(out, "article_time", articleTime);
    json::field(out, "byline", byline);
    json::field(out, "question_elements", questionElements);
    // Filled by recordJSONLDTypes. A stored empty list says that no types were found, which a
    // missing key does not.
    json::fieldIfPresent(out, "json_ld_types", jsonLDTypes);
    json::fieldIfPresent(out, "json_ld_capped", jsonLDCapped);
    json::fieldIfPresent(out, "visibility", visibility);
    out.endObject();
}

Json PageTypeFacts::toJSON() const {
    return json::tree(*this);
}

// Keys here are in snake case while the members are not, so a renamed member must keep its old key
// for stored records to stay readable.
PageTypeFacts PageTypeFacts::readJSON(JSONReader& in) {
    return json::readObject<PageTypeFacts>(
        in, json::requiredMember("microdata_types", &PageTypeFacts::microdataTypes),
        json::requiredMember("rdfa_types", &PageTypeFacts::rdfaTypes),
        json::requiredMember("types_capped", &PageTypeFacts::typesCapped),
        json::requiredMember("price_meta", &PageTypeFacts::priceMeta),
        json::requiredMember("add_to_cart_forms", &PageTypeFacts::addToCartForms),
        json::requiredMember("article_published_meta", &PageTypeFacts::articlePublishedMeta),
        json::requiredMember("article_elements", &PageTypeFacts::articleElements),
        json::requiredMember("article_time", &PageTypeFacts::articleTime),
        json::requiredMember("byline", &PageTypeFacts::byline),
        json::requiredMember("question_elements", &PageTypeFacts::questionElements),
        json::optionalMember("json_ld_types", &PageTypeFacts::jsonLDTypes),
        json::optionalMember("json_ld_capped", &PageTypeFacts::jsonLDCapped),
        json::optionalMember("visibility", &PageTypeFacts::visibility));
}

PageTypeFacts PageTypeFacts::fromJSON(const Json& json) {
    return json::readTree<PageTypeFacts>(json);
}

} // namespace vantorel
