// The JSON-LD and page-type readers of the document walk.

#include <VantorelCore/PageFacts/CloudflareEmailProtection.h>
#include <VantorelCore/StructuredData/SchemaOrg.h>
#include <VantorelCore/StructuredData/StructuredDataVisibility.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCrawler/HTML/DocumentWalk.h>

#include <algorithm>

namespace vantorel::HTMLExtractor {

namespace {

// Gathers evidence of what kind of page this is, together with the JSON-LD blocks.
// pageTypeStartTag reads facts straight from attributes and opens a question text at a summary or
// dt, which closeQuestionText later judges. Schema types from microdata and RDFa go through
// addSchemaTypes into two lists that share one cap flag. structuredDataVisibility compares the
// stored JSON-LD blocks with the page text, so it must run after both have been collected.
constexpr std::int64_t maxTypeValueLength = 4096; // characters of an itemtype or typeof read
constexpr std::int64_t maxTypeNameLength = 100;

// Stops at the maximum instead of growing on: a count already at maxCount becomes maxCount + 1 and
// is brought back by the min.
void addCapped(std::int64_t& count) {
    count = std::min(count + 1, PageTypeFacts::maxCount);
}

} // namespace

void DocumentWalk::pageTypeStartTag(const StartTag& tag) {
    const std::string_view name = tag.name;
    const Attributes& attributes = tag.attributes;
    PageTypeFacts& facts = m_extract.pageTypeFacts;

    // An itemtype counts only beside an itemscope, because HTML gives it no meaning without one.
    // The RDFa typeof below has no such condition.
    if (attributes.has(Attribute::itemscope)) {
        if (const auto itemType = attributes.value(Attribute::itemtype))
            addSchemaTypes(*itemType, facts.microdataTypes);
    }
    if (const auto typeOf = attributes.value(Attribute::typeOf))
        addSchemaTypes(*typeOf, facts.rdfaTypes);

    if (name == "article") {
        ++m_articleDepth;
        addCapped(facts.articleElements);
    } else if (name == "time") {
        const auto dateTime = attributes.value(Attribute::datetime);
        // The time must sit inside an article, at any depth, and carry a nonblank datetime.
        if (m_articleDepth >= 1 && dateTime && !trimmed(*dateTime).empty())
            facts.articleTime = true;
    } else if (name == "summary" || name == "dt") {
        // HTML lets the end tag of a dt be left out, so the next dt or dd must end the question
        // before it.
        closeQuestionText();
        if (!tag.selfClosing)
            m_questionText = std::string();
    } else if (name == "dd" || name == "details") {
        closeQuestionText();
    } else if (name == "form") {
        const auto action = attributes.value(Attribute::action);
        if (action && PageTypeFacts::isAddToCartAction(*action))
            addCapped(facts.addToCartForms);
    } else if (name == "meta") {
        const auto content = attributes.value(Attribute::content);
        // A meta element without content states nothing, whatever its key says. Returning is fine
        // because nothing follows this chain of branches.
        if (!content || trimmed(*content).empty())
            return;
        // The name attribute is read only when property gives no value, so both
        // property="og:price:amount" and name="author" are found.
        auto key = attributes.value(Attribute::property);
        if (!key)
            key = attributes.value(Attribute::name);
        const std::string lowered = Text::lowercased(trimmed(key.value_or(std::string_view())));
        if (lowered == "product:price:amount" || lowered == "og:price:amount")
            facts.priceMeta = true;
        else if (lowered == "article:published_time")
            facts.articlePublishedMeta = true;
        else if (lowered == "author")
            facts.byline = true;
    } else if (name == "a" || name == "link") {
        if (relTokens(attributes.value(Attribute::rel)).contains("author"))
            facts.byline = true;
    }
}

// Splits the value at white space and adds each new type name to the list. Once typesCapped is
// set, neither list grows again.
void DocumentWalk::addSchemaTypes(std::string_view value, std::vector<std::string>& list) {
    PageTypeFacts& facts = m_extract.pageTypeFacts;
    if (facts.typesCapped)
        return;
    // The set is chosen by the address of the list, so callers must pass one of the two vectors in
    // facts, not a copy; any other vector would be checked against the RDFa set.
    auto& seen = &list == &facts.microdataTypes ? m_microdataTypesSeen : m_rdfaTypesSeen;
    const std::string read = Text::graphemePrefix(value, maxTypeValueLength);
    std::size_t offset = 0;
    std::size_t start = 0;
    // Handles the text from start up to end and returns false only when reading should stop. An
    // empty piece, as between two blanks, is skipped.
    const auto piece = [&](std::size_t end) {
        if (end <= start)
            return true;
        const auto local = SchemaOrg::localName(std::string_view(read).substr(start, end - start));
        // Skipped before the cap is tested, so a repeated name on a full list does not set
        // typesCapped.
        if (!local || Text::graphemeCount(*local) > maxTypeNameLength || seen.contains(*local))
            return true;
        if (static_cast<std::int64_t>(list.size()) >= PageTypeFacts::maxTypes) {
            facts.typesCapped = true; // no later value adds to either list
            return false;
        }
        seen.insert(*local);
        list.push_back(*local);
        return true;
    };
    while (offset < read.size()) {
        // nextCodePoint moves offset past the character, so the piece has to end where the white
        // space began. In "Product Offer" the blank gives before = 7 and start = 8: the first
        // piece is bytes 0 to 7, and the rest is left for the call after the loop.
        const std::size_t before = offset;
        const auto c = Text::nextCodePoint(read, offset);
        if (Text::isWhitespaceOrNewline(*c)) {
            if (!piece(before))
                return;
            start = offset;
        }
    }
    // The last type has no white space after it, so the loop does not reach it.
    piece(read.size());
}

// Keeps the text only if it reads as a question. Does nothing when none is open, so any tag that
// might end one can call it.
void DocumentWalk::closeQuestionText() {
    if (!m_questionText)
        return;
    std::string text = Text::collapseWhitespace(*m_questionText);
    m_questionText.reset();
    if (PageTypeFacts::looksLikeQuestion(text) &&
        static_cast<std::int64_t>(m_questionTexts.size()) < PageTypeFacts::maxCount)
        m_questionTexts.insert(std::move(text)); // a full set drops it without a mark
}

void DocumentWalk::scriptStartTag(const Attributes& attributes) {
    // Assigned at every script tag, so an ordinary script after a JSON-LD block clears the flag
    // again.
    m_inJSONLD = mediaTypeEssence(attributes.value(Attribute::type)) == "application/ld+json";
    const auto src = attributes.value(Attribute::src);
    // Tested whatever the script's type, and emailProtection() is called only on a match, so other
    // scripts do not create the markup.
    if (src && CloudflareEmailProtection::isDecodeScript(*src))
        emailProtection().decodeScript = true;
}

// A blank block neither uses up the limit nor sets the mark.
void DocumentWalk::jsonLDText(std::string_view text) {
    const std::string_view block = trimmed(text);
    if (block.empty())
        return;
    if (static_cast<std::int64_t>(m_extract.jsonLD.size()) < m_limits.jsonLD)
        m_extract.jsonLD.emplace_back(block); // stored whole, neither parsed nor checked
    else
        m_extract.truncated.insert(Truncation::jsonLD);
}

void DocumentWalk::structuredDataVisibility() {
    if (!m_limits.structuredDataVisibility)
        return;
    // With page text missing or JSON-LD blocks dropped, the comparison would rest on partial data.
    // check is still called, but told that it is not enabled.
    const bool enabled = m_collectingPageText && !m_extract.truncated.contains(Truncation::jsonLD);
    m_extract.pageTypeFacts.visibility =
        StructuredDataVisibility::check(m_extract.jsonLD, m_pageText, enabled);
}

} // namespace vantorel::HTMLExtractor
