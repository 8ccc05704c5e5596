/*
 * Checks the prose of the tool descriptions against the catalogs it talks about, so that text and
 * data cannot drift apart. Small parsers turn the get_seo_issues description into families, each a
 * heading with its evidence keys, and catalogMismatches and familyProblems turn those into lists
 * of complaints that must be empty. The tests look both ways: catalog keys must be named in the
 * text, and names in the text must exist in the catalog. The same checks are also run on
 * deliberately damaged text to show that they notice.
 */
#include <Tests/Support/SourcePaths.h>
#include <Tests/Support/TextEdits.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/Findings/IssueEvidenceCatalog.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelCore/SiteModel/PageIndexingStatus.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelMCP/Tools/MCPToolCatalog.h>
#include <VantorelMCP/Tools/MCPToolDescriptions.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantorel {
namespace {

// Capitals, hyphens and stars are not part of a name, so they end one.
bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The key as a word of its own: not part of a longer snake_case name.
bool namesKey(const std::string& text, const std::string& key) {
    // A rejected hit does not end the search. For the key "url" in "url_contains url", the hit at
    // 0 is followed by "_" and refused; the search goes on from 1 and accepts the hit at 13.
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        const bool startsWord = at == 0 || !isNameCharacter(text[at - 1]);
        const auto end = at + key.size();
        if (startsWord && (end == text.size() || !isNameCharacter(text[end])))
            return true;
    }
    return false;
}

// Encodes the tool list and decodes it again, so each description is compared as a client would
// read it, and then looks at the raw text for the escaping itself.
TEST(MCPToolDescriptions, OneLineOfTextEachAndSentUnchanged) {
    const auto& tools = *MCPToolCatalog::toolsJSON().arrayValue();
    const auto decoded = JSONValue::decode(MCPToolCatalog::toolsJSON().jsonText());
    // The loop follows the decoded value, so the test cannot go on without it.
    ASSERT_TRUE(decoded);
    for (std::size_t i = 0; i < tools.size(); ++i) {
        const auto& description = MCPToolCatalog::all()[i].description;
        SCOPED_TRACE(MCPToolCatalog::all()[i].name);
        EXPECT_EQ(description.find('\n'), std::string::npos);
        EXPECT_TRUE(Text::isValidUTF8(description));
        // Typographic characters and slashes go out as they are.
        EXPECT_EQ(*(*(*decoded->arrayValue())[i]["description"]).stringValue(), description);
    }
    const auto text = MCPToolCatalog::toolsJSON().jsonText();
    // The compiler puts the quotation marks themselves into this literal. The search therefore
    // fails if the encoder writes them as escape sequences.
    EXPECT_NE(text.find("URL marked \u2018noindex\u2019"), std::string::npos);
    EXPECT_NE(text.find("http://localhost:3000"), std::string::npos);
    // JSON allows a slash to be escaped with a backslash; this literal is that pair, and it must
    // not occur.
    EXPECT_EQ(text.find("\\/"), std::string::npos);
}

// Searches for pieces that span a joint between fixed wording and a text from the site model. This
// proves that the shared text is there and also that it stands in the right place, with the spaces
// around it intact.
TEST(MCPToolDescriptions, AssembledFromTheSiteModelTexts) {
    const auto& issues = MCPToolDescriptions::getSEOIssues();
    EXPECT_TRUE(issues.starts_with(
        "Structured findings for a scan, each with an explanation and remediation."));
    EXPECT_NE(issues.find("and such findings match neither page_indexable filter value. " +
                          std::string(PageIndexability::explanation) + " Each finding's evidence"),
              std::string::npos);

    const auto& inspect = MCPToolDescriptions::inspectPage();
    EXPECT_TRUE(
        inspect.starts_with("Extracted SEO data and findings for one URL. With scan_id, "
                            "returns the stored result; without it, fetches the page now."));
    // The description must close with the model's own explanation, word for word.
    EXPECT_TRUE(inspect.ends_with(std::string(PageIndexingStatus::explanation)));
    EXPECT_NE(inspect.find("Statuses: blocked_by_robots_txt (URL blocked by robots.txt), "),
              std::string::npos);
    EXPECT_NE(inspect.find("no_exclusion_detected (No exclusion detected), not_evaluated (Not "
                           "evaluated). Qualifiers: blocked_but_referenced ("),
              std::string::npos);
    // Spans the end of the qualifier list and the list of checks, so an entry added to either at
    // this point shows up.
    EXPECT_NE(
        inspect.find("click_depth_high (Many clicks from the start page). not_evaluated lists "
                     "checks the status needed but the scan didn't run: robots_txt, soft_404, "
                     "duplicate_content, canonical_signals, content_thin, orphan, "
                     "click_depth; a live inspection"),
        std::string::npos);
    EXPECT_TRUE(MCPToolDescriptions::getScanSummary().starts_with(
        "Status, progress and severity counts for one scan, plus javascript_dependency: whether "
        "the site relies on JavaScript for SEO-critical content (null when no page was "
        "rendered)."));
    EXPECT_TRUE(MCPToolDescriptions::compareScans().starts_with(
        "Findings resolved, introduced and persisting between two scans of the same website."));
}

// Goes from the catalog to the text: a key recorded for any code must be named somewhere in the
// description. The opposite direction has its own test further down.
TEST(MCPToolDescriptions, GetSEOIssuesNamesEveryEvidenceKey) {
    const auto& description = MCPToolDescriptions::getSEOIssues();
    for (const auto& entry : IssueEvidenceCatalog::entries()) {
        std::vector<std::string> keys = entry.decision.keys();
        // Optional keys are kept apart from the decision and exist for some codes only, so a code
        // without an entry just adds none.
        if (const auto optional = IssueEvidenceCatalog::optionalKeys().find(entry.code);
            optional != IssueEvidenceCatalog::optionalKeys().end())
            keys.insert(keys.end(), optional->second.begin(), optional->second.end());
        for (const auto& key : keys)
            EXPECT_TRUE(namesKey(description, key)) << rawValue(entry.code) << ": " << key;
    }
}

// --- What get_seo_issues says of the catalog --------------------------------

constexpr std::string_view familiesOpening = "The evidence keys by issue family: ";
// Begins with a space, so the cut-out list ends with the last family's full stop and nothing after
// it.
constexpr std::string_view familiesEnd = " Severity rules beyond each code's default:";
constexpr std::string_view nullEvidenceOpening =
    " codes whose url, subject and detail are the whole evidence (";

// One family of the evidence key list: "Heading (codes …): key, key (values), …."
struct EvidenceFamily {
    // The text before the colon, with any bracketed codes still in it.
    std::string heading;
    // Bare names: the bracketed values behind a key are cut off.
    std::vector<std::string> keys;
};

// The snake_case names of a text, each with a trailing "*" when it has one.
std::vector<std::string> namesIn(std::string_view text) {
    // Ordinary words come out as well, in pieces where they have capitals: "JavaScript parity
    // (js_*: served" gives "ava", "cript", "parity", "js_*" and "served". Callers have to tell
    // names from prose.
    std::vector<std::string> names;
    for (std::size_t at = 0; at < text.size();) {
        if (!isNameCharacter(text[at]) || (at > 0 && isNameCharacter(text[at - 1]))) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && isNameCharacter(text[end]))
            ++end;
        // The star is kept, since it tells the caller that the name is a prefix and not a whole
        // code.
        if (end < text.size() && text[end] == '*')
            ++end;
        names.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return names;
}

// Where `stop` first occurs outside brackets, from `from` on; npos when never.
std::size_t outsideBrackets(std::string_view text, std::size_t from,
                            bool (*stop)(std::string_view, std::size_t)) {
    // Brackets are counted and never offered to the stop function, which is asked only at depth 0.
    // It is a plain function pointer, so the lambdas passed in must capture nothing.
    int depth = 0;
    for (std::size_t at = from; at < text.size(); ++at) {
        if (text[at] == '(')
            ++depth;
        else if (text[at] == ')')
            --depth;
        else if (depth == 0 && stop(text, at))
            return at;
    }
    return std::string_view::npos;
}

// The families in text order; the list runs from familiesOpening to familiesEnd.
std::vector<EvidenceFamily> evidenceFamilies(std::string_view description) {
    const auto opening = description.find(familiesOpening);
    const auto end = description.find(familiesEnd);
    EXPECT_NE(opening, std::string_view::npos);
    EXPECT_NE(end, std::string_view::npos);
    // The expectations above do not end the function, and the lengths computed below make sense
    // only when both markers exist in this order.
    if (opening == std::string_view::npos || end == std::string_view::npos || end < opening)
        return {};
    const std::string_view list = description.substr(opening + familiesOpening.size(),
                                                     end - opening - familiesOpening.size());
    // The space is part of the mark, so a colon inside a word or an address does not end a
    // heading.
    const auto headingEnd = [](std::string_view text, std::size_t at) {
        return text.substr(at).starts_with(": ");
    };
    // A full stop counts at the end of the list or before a space, so the one in "robots.txt" does
    // not end a family.
    const auto familyEnd = [](std::string_view text, std::size_t at) {
        return text[at] == '.' && (at + 1 == text.size() || text[at + 1] == ' ');
    };
    const auto keyEnd = [](std::string_view text, std::size_t at) { return text[at] == ','; };
    std::vector<EvidenceFamily> families;
    for (std::size_t at = 0; at < list.size();) {
        // In "JavaScript parity (js_*: served versus rendered HTML): " the first colon is inside
        // brackets and is passed over; the heading ends at the second.
        const auto colon = outsideBrackets(list, at, headingEnd);
        // Without a colon there are no keys to look for, and adding 2 to npos would wrap around to
        // the start of the list.
        const auto stop = colon == std::string_view::npos
                              ? std::string_view::npos
                              : outsideBrackets(list, colon + 2, familyEnd);
        EXPECT_NE(stop, std::string_view::npos)
            << "a family without its keys at: " << list.substr(at);
        // Text that does not parse has been reported by now. Going on would cut at npos, so the
        // families found up to here are returned.
        if (stop == std::string_view::npos)
            break;
        EvidenceFamily family{std::string(list.substr(at, colon - at)), {}};
        // "fetched (fetched_noindex, … or not_fetched)": the key, then its values.
        const std::string_view keys = list.substr(colon + 2, stop - colon - 2);
        // The last key has no comma, so the end of the text serves as one. For "raw_word_count,
        // text_length" the ends are 14 and 27, and from becomes 15, then 28, which ends the loop.
        // The "<=" lets an empty text or a trailing comma yield an empty key, which the catalog
        // check then reports.
        for (std::size_t from = 0; from <= keys.size();) {
            auto comma = outsideBrackets(keys, from, keyEnd);
            if (comma == std::string_view::npos)
                comma = keys.size();
            std::string_view entry = keys.substr(from, comma - from);
            // When the key has no values, find gives npos and substr keeps the whole entry.
            entry = entry.substr(0, entry.find(" ("));
            while (entry.starts_with(' '))
                entry.remove_prefix(1);
            family.keys.emplace_back(entry);
            from = comma + 1;
        }
        families.push_back(std::move(family));
        // Steps over the full stop and the space after it. Behind the last family this lands one
        // past the end, which the loop condition allows for.
        at = stop + 2;
    }
    return families;
}

// Names in headings that are no issue code: the robots directive one family
// is called after.
const std::set<std::string> headingNamesThatAreNoCode{"unavailable_after"};

// What the family list names that the catalog does not hold: a code in a
// heading ("name*" for every code it begins), or an evidence key no code
// records.
std::vector<std::string> catalogMismatches(const std::vector<EvidenceFamily>& families) {
    // Required and optional keys of all codes in one set: the check is whether a key exists at
    // all, not whether it belongs to the codes of its heading.
    std::set<std::string> catalogKeys;
    for (const auto& entry : IssueEvidenceCatalog::entries())
        catalogKeys.insert(entry.decision.keys().begin(), entry.decision.keys().end());
    for (const auto& [code, keys] : IssueEvidenceCatalog::optionalKeys())
        catalogKeys.insert(keys.begin(), keys.end());

    std::vector<std::string> mismatches;
    for (const auto& family : families) {
        for (const auto& name : namesIn(family.heading)) {
            // A starred name must begin at least one code. A name without a star is looked up
            // whole, and only if it has an underscore, because single words such as "parity" are
            // taken for prose.
            if (name.ends_with('*')) {
                // The star is left out of the comparison. The view points into name and is used
                // only while name lives.
                const std::string_view prefix(name.data(), name.size() - 1);
                bool any = false;
                for (const IssueCode code : allCases<IssueCode>())
                    any = any || rawValue(code).starts_with(prefix);
                if (!any)
                    mismatches.push_back("no code begins " + name + " (" + family.heading + ")");
            } else if (name.find('_') != std::string::npos &&
                       !headingNamesThatAreNoCode.contains(name) && !issueCodeFromRawValue(name)) {
                // The heading is repeated in the message so that a failure shows which family to
                // correct.
                mismatches.push_back("no code " + name + " (" + family.heading + ")");
            }
        }
        for (const auto& key : family.keys) {
            if (!catalogKeys.contains(key))
                mismatches.push_back("no evidence key " + key + " (" + family.heading + ")");
        }
    }
    return mismatches;
}

// The families the description must give, in this order: what each heading
// holds.
const std::vector<std::vector<std::string>> requiredFamilies{
    {"Title and description lengths"},
    {"content_thin"},
    {"HTTP status findings"},
    {"Robots.txt request and content findings"},
    {"Robots.txt verdicts"},
    {"Sitemap reachability and listing"},
    {"Robots directives and noindex"},
    {"hreflang alternates with noindex"},
    {"unavailable_after"},
    {"JavaScript parity", "js_*"},
    {"E-mail obfuscation"},
    {"Broken and redirected internal links"},
    {"The link-graph codes"},
    {"Click depth and link crawlability"},
    {"The directive variant codes"},
    {"canonical_http_to_https"},
    {"The response fact codes", "2,000,000-byte", "html_large", "response_not_compressed"},
    {"The structured-data type"},
    {"mixed_content"},
    {"The redirect classification codes"},
    {"The sitemap completeness codes", "52,428,800", "50,000 entries"},
    {"The hreflang cluster codes"},
    {"The sitemap entry codes"},
    {"The URL hygiene codes", "vantorel-query-entries-1"},
    {"The agent access and Content-Signal codes"},
    {"The discovery findings"},
    {"The page hygiene codes"},
};

// The required families no heading gives ("missing: …"), and those given
// after the one that should follow them ("… after …").
std::vector<std::string> familyProblems(const std::vector<EvidenceFamily>& families) {
    // Compares positions in the text with the order of requiredFamilies. A family that the
    // description has in addition is no problem here, as the search goes from the required ones to
    // the found ones.
    std::vector<std::string> problems;
    std::optional<std::size_t> previous;
    for (std::size_t i = 0; i < requiredFamilies.size(); ++i) {
        const auto& pieces = requiredFamilies[i];
        // Takes the first heading that contains every piece of the row, in any order. Several
        // pieces tie the heading to details: the JavaScript family must also say "js_*".
        const auto found =
            std::find_if(families.begin(), families.end(), [&](const EvidenceFamily& family) {
                return std::all_of(pieces.begin(), pieces.end(), [&](const std::string& piece) {
                    return family.heading.find(piece) != std::string::npos;
                });
            });
        if (found == families.end()) {
            problems.push_back("missing: " + pieces.front());
            // Leaves the previous position alone, so a missing family is reported once and does
            // not also upset the order.
            continue;
        }
        const auto at = static_cast<std::size_t>(found - families.begin());
        // Compares with the required family just before. If content_thin stands near the end, the
        // HTTP status family after it has a smaller index, which gives "content_thin after HTTP
        // status findings".
        if (previous && at < *previous)
            problems.push_back(requiredFamilies[i - 1].front() + " after " + pieces.front());
        // Set even after a problem, so the families that follow are measured from the new place
        // and one moved family does not set off a message for each of them.
        previous = at;
    }
    return problems;
}

// Agents read the evidence keys by family from the description, written by
// hand: every code and key it names must be the catalog's, and every family
// must be there, so a code or key renamed in the catalog cannot leave it stale.
TEST(MCPToolDescriptions, GetSEOIssuesNamesOnlyCatalogCodesAndKeys) {
    const std::string& description = MCPToolDescriptions::getSEOIssues();
    const auto families = evidenceFamilies(description);
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
    // complaints.
    EXPECT_EQ(catalogMismatches(families), std::vector<std::string>{});
    EXPECT_EQ(familyProblems(families), std::vector<std::string>{});

    // The faults the checks are there for.
    using testing::replacedOnce;
    // One kind of damage and the exact complaints it must cause. A check that finds nothing, or
    // finds more than its share, fails just as a wrong message does.
    struct Fault {
        const char* name;
        // Applied in order to the same text. Moving a family takes two: one removes it, the other
        // inserts it before a later heading.
        std::vector<std::pair<std::string, std::string>> edits; // each from, to
        std::vector<std::string> mismatches;
        // Both lists can be filled by one edit: with "js_*" changed to "javascript_*" no code has
        // the prefix, and the required piece "js_*" is gone from the heading too, so the family
        // counts as missing.
        std::vector<std::string> familyProblems;
    };
    const Fault faults[] = {
        {"a renamed key",
         {{"final_status_code, google_hop_limit", "final_status, google_hop_limit"}},
         {"no evidence key final_status (HTTP status findings (http_client_error, "
          "http_server_error, http_unauthorized, http_forbidden, http_rate_limited, "
          "http_service_unavailable, fetch_failed))"},
         {}},
        {"a renamed code",
         {{"(email_obfuscation_not_decoded)", "(email_obfuscation_undecoded)"}},
         {"no code email_obfuscation_undecoded (E-mail obfuscation "
          "(email_obfuscation_undecoded))"},
         {}},
        {"a prefix no code begins",
         {{"(js_*: served", "(javascript_*: served"}},
         {"no code begins javascript_* (JavaScript parity (javascript_*: served versus "
          "rendered HTML))"},
         {"missing: JavaScript parity"}},
        {"a family left out",
         {{"E-mail obfuscation (email_obfuscation_not_decoded): protected_links, "
           "encoded_elements, decode_script_present. ",
           ""}},
         {},
         {"missing: E-mail obfuscation"}},
        {"a family moved to the end",
         {{"content_thin: raw_word_count, text_length. ", ""},
          {"The page hygiene codes",
           "content_thin: raw_word_count, text_length. The page hygiene codes"}},
         {},
         {"content_thin after HTTP status findings"}},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        // A fresh copy for every row keeps one fault from carrying over into the next.
        std::string text = description;
        for (const auto& [from, to] : fault.edits)
            text = replacedOnce(std::move(text), from, to);
        const auto faulty = evidenceFamilies(text);
        EXPECT_EQ(catalogMismatches(faulty), fault.mismatches);
        EXPECT_EQ(familyProblems(faulty), fault.familyProblems);
    }
}

// The codes the description says have no evidence are the ones the catalog
// records none for.
TEST(MCPToolDescriptions, GetSEOIssuesNamesTheCodesWithoutEvidence) {
    const std::string& description = MCPToolDescriptions::getSEOIssues();
    std::set<std::string> sufficient;
    for (const auto& entry : IssueEvidenceCatalog::entries()) {
        // The kind of storage decides membership. Codes marked NotApplicable have no evidence
        // either, but for another reason, and stay out of this set.
        if (std::holds_alternative<IssueEvidenceCatalog::AlreadySufficient>(entry.decision.storage))
            sufficient.emplace(rawValue(entry.code));
    }
    // The count the description gives is the catalog's.
    const std::string opening =
        "for the " + std::to_string(sufficient.size()) + std::string(nullEvidenceOpening);
    const auto at = description.find(opening);
    ASSERT_NE(at, std::string::npos) << opening;
    const auto from = at + opening.size();
    std::set<std::string> named;
    // The list ends at the first remark about one of its codes.
    const auto end = description.find_first_of(";)", from);
    // The names start right behind the opening bracket, which is the last character of the
    // searched text.
    for (const auto& name : namesIn(description.substr(from, end - from)))
        named.insert(name);
    // Equal sets mean that a code left out and a code wrongly listed both fail.
    EXPECT_EQ(named, sufficient);
    // The code for a missing sitemap line is checked by itself: the catalog must hold it as
    // NotApplicable and the text must give the reason in its own words.
    const auto noSitemapLine = issueCodeFromRawValue("robots_txt_no_sitemap");
    ASSERT_TRUE(noSitemapLine);
    EXPECT_TRUE(std::holds_alternative<IssueEvidenceCatalog::NotApplicable>(
        IssueEvidenceCatalog::decision(*noSitemapLine).storage));
    EXPECT_NE(description.find("for robots_txt_no_sitemap (an absent line has no value to show)"),
              std::string::npos);
}

// The codes the prose around the families names: the severity rules with the
// severities the catalog allows, and the codes named in passing.
TEST(MCPToolDescriptions, GetSEOIssuesNamesCatalogCodesInItsProse) {
    const std::string& description = MCPToolDescriptions::getSEOIssues();
    // Each row ties a phrase of the description to a code. One phrase names two codes and so
    // appears in two rows.
    const struct {
        const char* text;
        const char* code;
        std::vector<Severity> severities; // empty: only the code's existence
    } cases[] = {
        {"html_exceeds_googlebot_fetch_limit is critical when",
         "html_exceeds_googlebot_fetch_limit",
         {Severity::critical, Severity::high}},
        {"mixed_content is high when", "mixed_content", {Severity::high, Severity::warning}},
        {"for canonical_missing when the page has no canonical element", "canonical_missing", {}},
        {"for js_content_depends_on_javascript and js_site_relies_on_javascript",
         "js_content_depends_on_javascript",
         {}},
        {"for js_content_depends_on_javascript and js_site_relies_on_javascript",
         "js_site_relies_on_javascript",
         {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.code);
        // The phrase may be missing and the row still goes on, whereas the code below must exist
        // because it is dereferenced.
        EXPECT_NE(description.find(row.text), std::string::npos);
        const auto code = issueCodeFromRawValue(row.code);
        ASSERT_TRUE(code);
        // An empty list here means that nothing is claimed about severities; comparing it would
        // demand that the catalog allow none.
        if (row.severities.empty())
            continue;
        const auto allowed = allowedSeverities(*code);
        // Sets make the order irrelevant but still require an exact match: if the catalog also
        // allowed warning for a code listed with critical and high, the row would fail.
        EXPECT_EQ(std::set<Severity>(allowed.begin(), allowed.end()),
                  std::set<Severity>(row.severities.begin(), row.severities.end()));
    }
}

// The keys each tool answers with, listed from the tool answers and the
// export records they embed.
TEST(MCPToolDescriptions, LongDescriptionsNameEveryKeyTheirToolAnswersWith) {
    // The file maps a tool name to an array of key names and is read from the source tree, so the
    // test needs the sources at run time.
    const auto keys = JSONValue::decode(testing::readFile(
        testing::sourceDirectory() / "Tests/VantorelMCP/Tools/ToolAnswerKeys.json"));
    ASSERT_TRUE(keys && keys->objectValue());
    // A fixed count, so that a tool dropped from the file does not silently go unchecked.
    ASSERT_EQ(keys->objectValue()->size(), 4u);
    for (const auto& [tool, list] : *keys->objectValue()) {
        const auto* definition = MCPToolCatalog::definition(tool);
        // Names come from the file, so one that is no tool must stop the test before its
        // description is read.
        ASSERT_NE(definition, nullptr) << tool;
        // Keys are matched as whole words, so a longer name that contains the key does not count
        // as naming it.
        for (const auto& key : *list.arrayValue())
            EXPECT_TRUE(namesKey(definition->description, *key.stringValue()))
                << tool << ": " << *key.stringValue();
    }
}

} // namespace
} // namespace vantorel
