// The evidence catalog's tables. The key list of a code is written down from
// the checks that raise it, in the order they attach their items; a code
// without a list is pending.

#include <VantorelCore/Findings/IssueEvidenceCatalog.h>

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace vantorel::IssueEvidenceCatalog {

namespace {

using Keys = std::vector<std::string>;

constexpr std::string_view absenceRationale =
    "An absence: the detail says whether it is missing or empty, and the source is labelled.";

struct RationaleRow {
    IssueCode code;
    bool applicable; // false: nothing to show at all
    std::string_view rationale;
};

const RationaleRow rationaleRows[] = {
    {IssueCode::titleMissing, true,
     "An absence: the detail says whether the element is missing or empty, and the source is "
     "labelled."},
    {IssueCode::descriptionMissing, true, absenceRationale},
    {IssueCode::h1Missing, true, absenceRationale},
    {IssueCode::urlUppercase, true,
     "The finding URL is the complete evidence; the detail repeats its path."},
    {IssueCode::jsSiteReliesOnJavaScript, true,
     "The complete assessment is stored with the scan in its JavaScript-dependency column, "
     "exported and returned by the \"get_scan_summary\" tool; the issue pane shows it as the "
     "site assessment."},
    {IssueCode::canonicalInBody, true,
     "The subject holds the complete href; its position in the body is the finding itself."},
    {IssueCode::canonicalFragment, true, "The subject holds the complete href, fragment included."},
    {IssueCode::canonicalPointsElsewhere, true,
     "The subject holds the complete target; the page is the finding URL."},
    {IssueCode::robotsTxtNoSitemap, false,
     "An absent line in the file at the finding URL; there is no value to show."},
    {IssueCode::h1Empty, true,
     "The element is empty; the counts in the detail are the complete evidence."},
    {IssueCode::htmlLangMissing, true, absenceRationale},
    {IssueCode::viewportMissing, true, absenceRationale},
};

struct RecordedRow {
    IssueCode code;
    Keys keys;
};

const std::vector<RecordedRow>& recordedRows() {
    static const std::vector<RecordedRow> rows = [] {
        std::vector<RecordedRow> result{
#include <VantorelCore/Findings/IssueEvidenceRecordedKeys.inc>
        };
        // The "all" finding is the "some" finding without the agents that
        // robots.txt lets in or can't judge exactly.
        for (const auto& row : std::vector<RecordedRow>(result)) {
            if (row.code != IssueCode::agentPageAISearchDisallowedSome)
                continue;
            Keys keys;
            for (const auto& key : row.keys) {
                if (key != "allowed_agents" && key != "undetermined_agents")
                    keys.push_back(key);
            }
            result.push_back({IssueCode::agentPageAISearchDisallowedAll, keys});
        }
        return result;
    }();
    return rows;
}

// What the rules tables already say about a pending code's keys.
Keys plannedKeys(IssueCode code) {
    Keys keys;
    auto add = [&keys](const auto& list) {
        for (const auto& key : list) {
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(key);
        }
    };
    if (const auto it = exactlyOneOfKeys().find(code); it != exactlyOneOfKeys().end())
        add(it->second);
    if (const auto it = optionalKeys().find(code); it != optionalKeys().end())
        add(it->second);
    return keys;
}

std::vector<Entry> buildEntries() {
    std::vector<Entry> table;
    table.reserve(issueCodeCount);
    for (IssueCode code : allCases<IssueCode>()) {
        const auto rationale =
            std::find_if(std::begin(rationaleRows), std::end(rationaleRows),
                         [code](const RationaleRow& row) { return row.code == code; });
        if (rationale != std::end(rationaleRows)) {
            const std::string text(rationale->rationale);
            table.push_back({code, rationale->applicable ? Decision{AlreadySufficient{text}}
                                                         : Decision{NotApplicable{text}}});
            continue;
        }
        const auto& recorded = recordedRows();
        const auto row = std::find_if(recorded.begin(), recorded.end(),
                                      [code](const RecordedRow& r) { return r.code == code; });
        if (row != recorded.end()) {
            table.push_back({code, Decision{Recorded{row->keys}}});
            continue;
        }
        table.push_back({code, Decision{Pending{std::string(), plannedKeys(code)}}});
    }
    return table;
}

} // namespace

const std::vector<Entry>& entries() {
    static const std::vector<Entry> table = buildEntries();
    return table;
}

const std::set<IssueCode>& codesAllowedWithoutEvidence() {
    // No ignored canonical link to list.
    static const std::set<IssueCode> codes{IssueCode::canonicalMissing};
    return codes;
}

const std::map<IssueCode, std::set<std::string>>& exactlyOneOfKeys() {
    static const std::map<IssueCode, std::set<std::string>> table = [] {
        const std::set<std::string> target{"target_status_code", "target_fetch_error"};
        const std::set<std::string> response{"status_code", "transport_failure"};
        return std::map<IssueCode, std::set<std::string>>{
            {IssueCode::canonicalTargetError, target},
            {IssueCode::hreflangTargetError, target},
            {IssueCode::brokenInternalLink, target},
            {IssueCode::robotsTxtUnreachable, response},
            {IssueCode::robotsTxtRedirectsToOtherHost, response},
            {IssueCode::sitemapURLError, response},
            {IssueCode::agentContentSignalConflictsWithRules,
             {"allowed_agents", "googlebot_verdict"}},
        };
    }();
    return table;
}

const std::map<IssueCode, std::vector<std::set<std::string>>>& alternativeKeyGroups() {
    static const std::map<IssueCode, std::vector<std::set<std::string>>> table{
        {IssueCode::jsRenderFailed,
         {{"render_error"}, {"rendered_text_length", "raw_text_length"}}},
        {IssueCode::structuredDataOnBlockedPage,
         {{"robots_statements"}, {"googlebot_verdict", "robots_url"}}},
    };
    return table;
}

const std::map<IssueCode, std::set<std::string>>& atLeastOneOfKeys() {
    static const std::map<IssueCode, std::set<std::string>> table{
        {IssueCode::agentCloudflareManagedRobots, {"policy_line", "begin_line", "end_line"}},
        // The "some" finding names agents robots.txt lets in or can't judge exactly.
        {IssueCode::agentPageAISearchDisallowedSome, {"allowed_agents", "undetermined_agents"}},
    };
    return table;
}

const std::map<IssueCode, std::set<std::string>>& optionalKeys() {
    static const std::map<IssueCode, std::set<std::string>> table{
#include <VantorelCore/Findings/IssueEvidenceOptionalKeys.inc>
    };
    return table;
}

} // namespace vantorel::IssueEvidenceCatalog
