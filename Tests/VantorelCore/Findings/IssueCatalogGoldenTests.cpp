/*
 * Builds one JSON document from what the catalog functions return for the issue codes and compares
 * it, as text, with the reviewed golden file. codeJSON makes one code's row and calls the smaller
 * helpers for its evidence decision, evidence rules, deciding URL keys and sources. Beside the
 * rows the test writes two lists of raw values: the codes sorted by precedesInCatalogOrder and the
 * evidence entries in table order. A changed text, trait or order therefore shows up as a
 * difference from the file.
 */
#include <Tests/Support/GoldenFile.h>
#include <Tests/VantorelCore/Findings/ReviewedIssueCatalog.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/Findings/IssueEvidenceCatalog.h>
#include <VantorelCore/Findings/IssueTraits.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelCore/Support/Overloaded.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace vantorel {
namespace {

namespace Catalog = IssueEvidenceCatalog;

template <typename Range>
Json textList(const Range& texts) {
    Json list = Json::array();
    for (const auto& text : texts)
        list.push_back(text);
    return list;
}

// The member name tells which alternative the variant holds, so a code that moves from
// "not_applicable" to "already_sufficient" differs even when its rationale stays the same.
// std::visit needs a lambda for each alternative: a new one does not compile until it gets a form
// here.
Json decisionJSON(const Catalog::Decision& decision) {
    return std::visit(Overloaded{
                          [](const Catalog::Recorded& recorded) {
                              return Json{{"recorded", textList(recorded.keys)}};
                          },
                          [](const Catalog::AlreadySufficient& sufficient) {
                              return Json{{"already_sufficient", sufficient.rationale}};
                          },
                          [](const Catalog::NotApplicable& notApplicable) {
                              return Json{{"not_applicable", notApplicable.rationale}};
                          },
                      },
                      decision.storage);
}

// The evidence rules of one code; a rule the code does not have is left out.
Json evidenceRulesJSON(IssueCode code) {
    Json rules = Json::object();
    if (Catalog::codesAllowedWithoutEvidence().contains(code))
        rules["allowed_without_evidence"] = true;
    if (const auto it = Catalog::exactlyOneOfKeys().find(code);
        it != Catalog::exactlyOneOfKeys().end())
        rules["exactly_one_of"] = textList(it->second);
    if (const auto it = Catalog::alternativeKeyGroups().find(code);
        it != Catalog::alternativeKeyGroups().end()) {
        // Groups stay nested because which keys belong together is part of the rule: the groups
        // {a, b} and {c} become [["a","b"],["c"]], not one flat list.
        Json groups = Json::array();
        for (const auto& group : it->second)
            groups.push_back(textList(group));
        rules["alternative_groups"] = std::move(groups);
    }
    if (const auto it = Catalog::atLeastOneOfKeys().find(code);
        it != Catalog::atLeastOneOfKeys().end())
        rules["at_least_one_of"] = textList(it->second);
    if (const auto it = Catalog::optionalKeys().find(code); it != Catalog::optionalKeys().end())
        rules["optional"] = textList(it->second);
    return rules;
}

Json decidingURLKeysJSON(IssueCode code) {
    Json keys = Json::array();
    for (const std::string_view key : issueTraits(code).decidingURLKeys) {
        // Empty slots are skipped, so a code that names no deciding URL gets an empty list.
        if (!key.empty())
            keys.push_back(std::string(key));
    }
    return keys;
}

Json sourcesJSON(IssueCode code) {
    Json sources = Json::array();
    // Walking the enum instead of the code's own set fixes the output order: it follows the
    // declaration of IssueSource, however the traits store them.
    for (const IssueSource source : allCases<IssueSource>()) {
        if (issueTraits(code).sources.contains(source))
            sources.push_back(rawValue(source));
    }
    return sources;
}

Json codeJSON(IssueCode code) {
    const IssueDescriptor& entry = descriptor(code);
    Json allowed = Json::array();
    for (const Severity severity : allowedSeverities(code))
        allowed.push_back(rawValue(severity));
    return {
        {"raw_value", rawValue(code)},
        {"severity", rawValue(entry.severity)},
        {"allowed_severities", std::move(allowed)},
        {"category", rawValue(entry.category)},
        {"title", entry.title},
        {"explanation", entry.explanation},
        {"remediation", entry.remediation},
        {"evidence", decisionJSON(Catalog::decision(code))},
        {"evidence_rules", evidenceRulesJSON(code)},
        {"agent_relevant", isAgentRelevant(code)},
        {"site_condition", isSiteCondition(code)},
        {"site_wide", isSiteWide(code)},
        {"javascript_dependency_signal", isJavaScriptDependencySignal(code)},
        {"whole_link_graph", dependsOnWholeLinkGraph(code)},
        {"decided_by", rawValue(issueTraits(code).basis)},
        {"deciding_url_keys", decidingURLKeysJSON(code)},
        {"decided_also_by", sourcesJSON(code)},
    };
}

// Everything the catalog tells about the codes, in declaration order, and
// the codes in catalog order: what screens, exports, stored scans and agents
// read must not move when the tables behind it are rearranged.
TEST(IssueCatalogGolden, EveryCodeAsTheSystemDescribesIt) {
    Json codes = Json::array();
    for (const IssueCode code : allCases<IssueCode>())
        codes.push_back(codeJSON(code));

    const auto all = allCases<IssueCode>();
    std::vector<IssueCode> ordered(all.begin(), all.end());
    // std::sort may place codes that compare equal in either order, so this list is repeatable
    // only while precedesInCatalogOrder ranks any two distinct codes.
    std::sort(ordered.begin(), ordered.end(), precedesInCatalogOrder);
    Json catalogOrder = Json::array();
    for (const IssueCode code : ordered)
        catalogOrder.push_back(rawValue(code));

    // The table the catalog is built from, entry by entry.
    Json entries = Json::array();
    // Taken in the table's own order, so swapping two rows changes the output even if each code
    // keeps its decision.
    for (const auto& entry : Catalog::entries())
        entries.push_back(rawValue(entry.code));

    const Json catalog{
        {"codes", std::move(codes)},
        {"catalog_order", std::move(catalogOrder)},
        {"evidence_entries", std::move(entries)},
    };
    // The whole text is compared, so the indentation and the final line feed count as well as the
    // values.
    testing::expectGoldenFile(testing::reviewedIssueCatalogPath(),
                              writeJSON(catalog, {.pretty = true}) + "\n");
}

} // namespace
} // namespace vantorel
