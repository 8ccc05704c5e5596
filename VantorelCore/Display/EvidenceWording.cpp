/*
 * Turns machine-written names and values into display text by table lookups, with a general
 * word-by-word conversion as the fallback. Cell names go through cellLabel, which tries a table of
 * fixed labels first. Values go through shownValue, where the key alone decides whether rewording
 * is allowed and which vocabulary applies; each comma-separated entry then passes isIdentifier and
 * is worded by wordOf. Both paths end in wordsOf, which joins the words and sets the capitals. The
 * tables are constant and no state is kept between calls, so what is not recognised simply comes
 * back as it was given.
 */
#include <VantorelCore/Display/EvidenceWording.h>
#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/SplitText.h>
#include <VantorelCore/Text/Trim.h>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace vantorel::EvidenceWording {

namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// Words that are written in capitals or otherwise not as plain words.
constexpr std::array<Pair, 22> wordForms{{
    {"ai", "AI"},      {"api", "API"},   {"cdn", "CDN"},     {"css", "CSS"}, {"dns", "DNS"},
    {"html", "HTML"},  {"http", "HTTP"}, {"https", "HTTPS"}, {"id", "ID"},   {"json", "JSON"},
    {"ok", "OK"},      {"rss", "RSS"},   {"tls", "TLS"},     {"uri", "URI"}, {"utf16", "UTF-16"},
    {"utf8", "UTF-8"}, {"url", "URL"},   {"urls", "URLs"},   {"utc", "UTC"}, {"vs", "vs."},
    {"www", "www"},    {"xml", "XML"},
}};

// Runs of words that name one thing; kept as written, also at the start.
constexpr std::array<Pair, 5> phraseForms{{
    {"json_ld", "JSON-LD"},
    {"llms_txt", "llms.txt"},
    {"robots_txt", "robots.txt"},
    {"user_agent", "User-agent"},
    {"x_robots_tag", "X-Robots-Tag"},
}};

// Cell names that read better otherwise than as their words: attribute and
// element names as written in the markup, units in brackets.
constexpr std::array<Pair, 12> cellLabels{{
    {"cross_origin", "Cross-origin"},
    {"href", "href"},
    {"hreflang", "hreflang"},
    {"in_body", "In <body>"},
    {"lang", "Language"},
    {"lastmod", "<lastmod>"},
    {"loc", "<loc>"},
    {"rel", "rel"},
    {"robots_url", "robots.txt URL"},
    {"src", "src"},
    {"star_allowed", "Allowed under *"},
    {"waited_ms", "Waited (ms)"},
}};

// Selects how wordOf translates a value. The last two kinds have labels or titles defined with
// their own types, so those texts are fetched from there and not repeated in this file.
enum class Vocabulary {
    words,           // raw values of the system's enumerations and fixed texts
    evidenceOrigins, // raw values of EvidenceOrigin, shown by its labels
    issueTitles,     // issue codes, shown by their titles
};

// The item keys and record cell names whose text values are raw values.
// Keys of site text never appear here.
constexpr std::array<std::pair<std::string_view, Vocabulary>, 67> vocabularies{{
    {"access", Vocabulary::words},
    {"agent_class", Vocabulary::words},
    {"applies_to", Vocabulary::words},
    {"basis", Vocabulary::words},
    {"blocking_crawlers", Vocabulary::words},
    {"body_decoding", Vocabulary::words},
    {"browser_handling", Vocabulary::words},
    {"canonical_origin", Vocabulary::words},
    {"canonical_source", Vocabulary::words},
    {"canonical_state", Vocabulary::words},
    {"check_outcome", Vocabulary::words},
    {"content_version", Vocabulary::evidenceOrigins},
    {"control_source", Vocabulary::words},
    {"crawler", Vocabulary::words},
    {"crawlers", Vocabulary::words},
    {"detected_format", Vocabulary::words},
    {"differs", Vocabulary::words},
    {"discovered_via", Vocabulary::words},
    {"element_source", Vocabulary::words},
    {"engines", Vocabulary::words},
    {"entry_kind", Vocabulary::words},
    {"equivalence", Vocabulary::words},
    {"fetched", Vocabulary::words},
    {"found_in", Vocabulary::evidenceOrigins},
    {"group_match", Vocabulary::words},
    {"handling", Vocabulary::words},
    {"handling_reason", Vocabulary::words},
    {"header_bytes_measurement", Vocabulary::words},
    {"https_check", Vocabulary::words},
    {"initial_permanence", Vocabulary::words},
    {"kind", Vocabulary::words},
    {"limit_exceeded_by", Vocabulary::words},
    {"link_source", Vocabulary::words},
    {"location_state", Vocabulary::words},
    {"markup_positions", Vocabulary::words},
    {"nofollow_reason", Vocabulary::words},
    {"noindex_scope", Vocabulary::words},
    {"normalization", Vocabulary::words},
    {"nosnippet_only_in", Vocabulary::evidenceOrigins},
    {"origin", Vocabulary::evidenceOrigins},
    {"overlapping_crawlers", Vocabulary::words},
    {"page_type_signals", Vocabulary::words},
    {"pattern", Vocabulary::words},
    {"permanence", Vocabulary::words},
    {"place", Vocabulary::words},
    {"position", Vocabulary::words},
    {"problem", Vocabulary::words},
    {"raw_meta_description_state", Vocabulary::words},
    {"raw_title_state", Vocabulary::words},
    {"reason", Vocabulary::words},
    {"redirect_problem_codes", Vocabulary::issueTitles},
    {"redirect_stop", Vocabulary::words},
    {"reference_date_source", Vocabulary::words},
    {"reference_source", Vocabulary::words},
    {"request", Vocabulary::words},
    {"resource_kind", Vocabulary::words},
    {"resource_kinds", Vocabulary::words},
    {"retry_stop_reason", Vocabulary::words},
    {"scope", Vocabulary::words},
    {"signals", Vocabulary::words},
    {"sitemap_format", Vocabulary::words},
    {"size_measurement", Vocabulary::words},
    {"source", Vocabulary::words},
    {"stop_reason", Vocabulary::words},
    {"total_basis", Vocabulary::words},
    {"transport_failure", Vocabulary::words},
    {"upgrade_insecure_requests", Vocabulary::words},
}};

// Linear search for an exact, case-sensitive key; the first match wins. The returned view points
// at a string literal in the table, so it stays valid even when the key was a temporary string.
template <std::size_t N>
std::optional<std::string_view> lookUp(const std::array<Pair, N>& table, std::string_view key) {
    const auto found = std::find_if(table.begin(), table.end(),
                                    [key](const Pair& entry) { return entry.first == key; });
    if (found == table.end())
        return std::nullopt;
    return found->second;
}

// Lower-case ASCII letters and digits in runs joined by single underscores,
// starting with a letter: how raw values are written, and seldom site text.
bool isIdentifier(std::string_view text) {
    // The last character is tested here because the loop only rejects an underscore that follows
    // another one. "final_url" passes; "final_", "_final" and "2xx" do not.
    if (text.empty() || text.front() < 'a' || text.front() > 'z' || text.back() == '_')
        return false;
    char previous = 0;
    for (const char c : text) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        // Comparing byte ranges keeps the test independent of the locale and rejects every byte of
        // a non-ASCII character. An underscore is accepted only after something else, so "a__b"
        // fails at its second underscore.
        if (!letterOrDigit && !(c == '_' && previous != '_'))
            return false;
        previous = c;
    }
    return true;
}

// Walks the parts from left to right and replaces each run or single part by its special form, if
// it has one. "robots_txt_url" gives "robots.txt" for the first two parts and "URL" for the third,
// hence "robots.txt URL". "final_url" has no form for "final", so the sentence capital is added at
// the end: "Final URL".
std::string wordsOf(std::string_view identifier) {
    const auto parts = splitDroppingEmpty(identifier, '_');
    std::vector<std::string> pieces;
    bool keepsCase = false; // the first piece is written as it is
    for (std::size_t i = 0; i < parts.size();) {
        // The longest run of parts that names one thing, else the part alone.
        std::size_t taken = 1;
        std::optional<std::string_view> form = lookUp(wordForms, parts[i]);
        // Longer runs are tried first so that a phrase wins over its single words. Three is the
        // length of the longest key in phraseForms, "x_robots_tag"; a longer phrase added there
        // would need this limit raised. With one part left the loop does not run.
        for (std::size_t length = std::min<std::size_t>(3, parts.size() - i); length >= 2;
             --length) {
            std::vector<std::string_view> run(parts.begin() + static_cast<std::ptrdiff_t>(i),
                                              parts.begin() +
                                                  static_cast<std::ptrdiff_t>(i + length));
            if (const auto phrase = lookUp(phraseForms, joinedText(run, "_"))) {
                form = phrase;
                taken = length;
                break;
            }
        }
        // Only the form at the start matters for the capital. A value that begins with "www" must
        // keep its small letter, whereas an ordinary first word gets a capital.
        if (i == 0)
            keepsCase = form.has_value();
        pieces.emplace_back(form ? *form : parts[i]);
        i += taken;
    }
    std::string text = joinedText(pieces, " ");
    if (!keepsCase && !text.empty() && text.front() >= 'a' && text.front() <= 'z')
        text.front() = static_cast<char>(text.front() - 'a' + 'A');
    return text;
}

// A value that the chosen vocabulary does not recognise is no error: the switch is left by break
// and the value is worded like any other identifier. An origin or issue code unknown to this build
// therefore still reads as words.
std::string wordOf(std::string_view value, Vocabulary vocabulary) {
    switch (vocabulary) {
    case Vocabulary::evidenceOrigins:
        if (const auto origin = fromRawValue<EvidenceOrigin>(value))
            return std::string(label(*origin));
        break;
    case Vocabulary::issueTitles:
        if (const auto code = issueCodeFromRawValue(value))
            return descriptor(*code).title;
        break;
    case Vocabulary::words:
        break;
    }
    return wordsOf(value);
}

} // namespace

std::string cellLabel(std::string_view name) {
    // The table has to come first, since its keys are identifiers too: wordsOf would turn "href"
    // into "Href" and "waited_ms" into "Waited ms". A name that is not an identifier, for instance
    // one with capitals or a hyphen, is returned as it stands.
    if (const auto label = lookUp(cellLabels, name))
        return std::string(*label);
    return isIdentifier(name) ? wordsOf(name) : std::string(name);
}

std::string shownValue(std::string_view key, std::string_view value) {
    const auto found = std::find_if(vocabularies.begin(), vocabularies.end(),
                                    [key](const auto& entry) { return entry.first == key; });
    // An unlisted key leaves the value alone even if it looks like an identifier. A new key with
    // raw values must be added to the table before its values are reworded.
    if (found == vocabularies.end())
        return std::string(value);
    // A list joined into one cell ("googlebot, bingbot", "http_to_https,www").
    std::vector<std::string> entries;
    for (const std::string_view piece : splitDroppingEmpty(value, ',')) {
        const std::string_view entry = Text::trimSpacesAndTabs(piece);
        // One entry that is not an identifier returns the whole value unchanged, so a text is not
        // half reworded. When all entries pass, "http_to_https,www" becomes "HTTP to HTTPS, www".
        // Trimming comes first because the blank after a comma would otherwise fail the test.
        if (!isIdentifier(entry))
            return std::string(value);
        entries.push_back(wordOf(entry, found->second));
    }
    // Reached with no entries when the value is empty or consists of commas alone; returning the
    // value keeps such commas visible.
    if (entries.empty())
        return std::string(value);
    return joinedText(entries, ", ");
}

} // namespace vantorel::EvidenceWording
