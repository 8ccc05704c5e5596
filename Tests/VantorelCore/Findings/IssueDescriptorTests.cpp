/*
 * Checks the severity, category and texts that descriptor gives for the codes, together with
 * allowedSeverities, isAgentRelevant and precedesInCatalogOrder. Some tests walk all codes and
 * hold them to general rules or to counts taken from the reviewed catalog, so a new code is
 * covered without being named here. Others pin exact wording or values of chosen codes and have to
 * be edited together with the descriptors. The tests share no state and can run in any order.
 */
#include <Tests/VantorelCore/Findings/ReviewedIssueCatalog.h>
#include <VantorelCore/Findings/IssueDescriptor.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vantorel {
namespace {

// Counted from the descriptors and from the reviewed catalog's rows, which
// must agree; every severity and category has codes.
TEST(IssueDescriptor, DistributionOverSeveritiesAndCategories) {
    // Both sides are keyed by raw value strings because the reviewed rows hold strings, which lets
    // the maps be compared directly.
    std::map<std::string, int> bySeverity, byCategory;
    for (IssueCode code : allCases<IssueCode>()) {
        ++bySeverity[std::string(rawValue(descriptor(code).severity))];
        ++byCategory[std::string(rawValue(descriptor(code).category))];
    }
    std::map<std::string, int> reviewedSeverities, reviewedCategories;
    for (const Json& code : testing::reviewedCodes()) {
        ++reviewedSeverities[code.at("severity").get<std::string>()];
        ++reviewedCategories[code.at("category").get<std::string>()];
    }
    EXPECT_EQ(bySeverity, reviewedSeverities);
    EXPECT_EQ(byCategory, reviewedCategories);
    // A key exists only once some code has been counted under it, so equal sizes mean that no
    // severity or category is left without a code.
    EXPECT_EQ(bySeverity.size(), allCases<Severity>().size());
    EXPECT_EQ(byCategory.size(), allCases<IssueCategory>().size());
}

// Takes a final full stop, or a closing quotation mark with a full stop or exclamation mark right
// before it. A text ending in more." passes and one ending in more" fails; a lone quotation mark
// is too short for the inner check and fails on the last line. An exclamation mark without a
// quotation mark after it is not accepted.
bool endsWithSentencePunctuation(const std::string& text) {
    if (text.empty())
        return false;
    const char last = text.back();
    // A quotation may close a text that ends in its own punctuation.
    if (last == '"' && text.size() >= 2)
        return text[text.size() - 2] == '.' || text[text.size() - 2] == '!';
    return last == '.';
}

// Every code must be explained: a missing, repeated or truncated text would
// reach the screens and exports.
TEST(IssueDescriptor, EveryCodeHasCompleteDistinctTexts) {
    // Collects titles across the whole loop; insert reports false for one already present, which
    // is how two codes with the same title are caught.
    std::set<std::string> titles;
    for (IssueCode code : allCases<IssueCode>()) {
        const auto& entry = descriptor(code);
        SCOPED_TRACE(std::string(rawValue(code)));
        EXPECT_FALSE(entry.title.empty());
        EXPECT_FALSE(entry.title.ends_with(".")) << "titles carry no final full stop";
        EXPECT_TRUE(titles.insert(entry.title).second) << "repeated title " << entry.title;
        EXPECT_GE(entry.explanation.size(), 40u);
        // The limits count bytes, not characters. "None needed.", a remediation in use, has
        // exactly 12 bytes, so a higher limit would reject it.
        EXPECT_GE(entry.remediation.size(), 12u);
        EXPECT_NE(entry.explanation, entry.remediation);
        EXPECT_NE(entry.explanation, entry.title);
        EXPECT_NE(entry.remediation, entry.title);
        EXPECT_TRUE(endsWithSentencePunctuation(entry.explanation)) << entry.explanation;
        EXPECT_TRUE(endsWithSentencePunctuation(entry.remediation)) << entry.remediation;
        EXPECT_EQ(entry.explanation.find("  "), std::string::npos) << "double space";
        EXPECT_EQ(entry.remediation.find("  "), std::string::npos) << "double space";
        EXPECT_EQ(entry.explanation.find("TODO"), std::string::npos);
    }
}

TEST(IssueDescriptor, FixedColumnsAndQuotedTexts) {
    const auto& missing = descriptor(IssueCode::titleMissing);
    EXPECT_EQ(missing.severity, Severity::critical);
    EXPECT_EQ(missing.category, IssueCategory::metadata);
    EXPECT_EQ(missing.title, "Missing page title");
    EXPECT_EQ(missing.explanation, "Search engines show the page title as the clickable headline "
                                   "in results. Without one, they invent a headline from page "
                                   "content.");
    EXPECT_EQ(descriptor(IssueCode::agentTrainingDisallowed).remediation, "None needed.");
    EXPECT_EQ(descriptor(IssueCode::redirectChain).title, "Redirect chain (2\u20133 hops)");
    EXPECT_EQ(descriptor(IssueCode::redirectChainLong).title,
              "Long redirect chain (4\u201310 hops)");
    EXPECT_EQ(descriptor(IssueCode::paginationWithoutCrawlableURL).title,
              "\"Load more\" control without a crawlable URL");
    EXPECT_EQ(descriptor(IssueCode::clickDepthHigh).title, "4 or more clicks from the start page");
}

// The five thresholds stated in the texts are fixed numbers; the four
// configurable ones say that they are defaults.
TEST(IssueDescriptor, ThresholdTextsStateTheirNumbers) {
    const std::pair<IssueCode, std::string> defaults[] = {
        {IssueCode::titleShort, "10 characters by default"},
        {IssueCode::descriptionShort, "50 characters by default"},
        {IssueCode::contentThin, "50 words by default"},
        {IssueCode::internalInboundSingleLink, "1 by default"},
    };
    // Each text has to give the number, point to the settings and name the product, so a reader
    // can tell a changeable default from a fixed limit.
    for (const auto& [code, number] : defaults) {
        const auto& text = descriptor(code).explanation;
        EXPECT_NE(text.find(number), std::string::npos) << rawValue(code);
        EXPECT_NE(text.find("Settings"), std::string::npos) << rawValue(code);
        EXPECT_NE(text.find("Vantorel"), std::string::npos) << rawValue(code);
    }
    const auto& depth = descriptor(IssueCode::clickDepthHigh).explanation;
    EXPECT_NE(depth.find("Vantorel's own heuristic"), std::string::npos);
    std::size_t fours = 0;
    // Counts the occurrences by searching again from one position past the last hit. The
    // explanation must state the threshold at least twice, so an edit that changes one mention and
    // leaves fewer than two is caught.
    for (std::size_t at = depth.find("4 or more"); at != std::string::npos;
         at = depth.find("4 or more", at + 1))
        ++fours;
    EXPECT_GE(fours, 2u);
}

// Covers the script, image and stylesheet codes, both those about the resource itself and those
// about a page that refers to it. Most checks look only at the start of an explanation, so the
// words after it may change freely, while titles and remediations are matched whole.
TEST(IssueDescriptor, ResourceCodeTextsAreComposedPerKind) {
    EXPECT_EQ(descriptor(IssueCode::scriptRedirects).title, "Script redirects");
    EXPECT_EQ(descriptor(IssueCode::imageBroken).title, "Broken image");
    EXPECT_TRUE(descriptor(IssueCode::pageHasRedirectedStylesheet)
                    .explanation.starts_with(
                        "This page refers to one or more stylesheets that answered with a "
                        "redirect; each is also reported once as stylesheet_redirects. The "
                        "evidence lists them with where they end."));
    EXPECT_TRUE(descriptor(IssueCode::imageBroken)
                    .explanation.starts_with("This image (the finding's URL) answered with an "
                                             "HTTP error. Pages that show it display a broken "
                                             "image"));
    EXPECT_TRUE(descriptor(IssueCode::pageHasBrokenScript)
                    .explanation.starts_with("This page refers to one or more scripts that "
                                             "answered with an HTTP error; each is also reported "
                                             "once as script_broken. "));
    EXPECT_EQ(descriptor(IssueCode::stylesheetRedirects).remediation,
              "Refer to the URL the redirect ends at, in every page that uses this stylesheet.");
    EXPECT_EQ(descriptor(IssueCode::pageHasBrokenImage).remediation,
              "Fix or replace the listed images, or remove the references from this page.");
    // Matched with its thousands separators: "2000000 bytes" would not be found.
    EXPECT_NE(descriptor(IssueCode::stylesheetLarge).explanation.find("2,000,000 bytes"),
              std::string::npos);
    for (IssueCode code : {IssueCode::imageBroken, IssueCode::scriptRedirects,
                           IssueCode::stylesheetLarge, IssueCode::pageHasRedirectedImage})
        EXPECT_EQ(descriptor(code).category, IssueCategory::content);
}

TEST(IssueDescriptor, AllowedSeverities) {
    using V = std::vector<Severity>;
    // Copying into a vector lets the whole list be compared at once, order included: {high,
    // warning} does not equal {warning, high}.
    auto allowed = [](IssueCode code) {
        const auto span = allowedSeverities(code);
        return V(span.begin(), span.end());
    };
    EXPECT_EQ(allowed(IssueCode::sitemapInvalid), (V{Severity::high, Severity::warning}));
    EXPECT_EQ(allowed(IssueCode::sitemapUnsupportedFormat), (V{Severity::high, Severity::warning}));
    EXPECT_EQ(allowed(IssueCode::mixedContent), (V{Severity::high, Severity::warning}));
    EXPECT_EQ(allowed(IssueCode::htmlExceedsGooglebotFetchLimit),
              (V{Severity::critical, Severity::high}));
    EXPECT_EQ(allowed(IssueCode::titleTooLong), (V{Severity::info}));
    EXPECT_EQ(allowed(IssueCode::brokenInternalLink), (V{Severity::critical}));
    // Each multi-severity default lies inside its own pair.
    for (IssueCode code : {IssueCode::sitemapInvalid, IssueCode::sitemapUnsupportedFormat,
                           IssueCode::mixedContent, IssueCode::htmlExceedsGooglebotFetchLimit}) {
        const auto list = allowed(code);
        EXPECT_NE(std::find(list.begin(), list.end(), descriptor(code).severity), list.end());
    }
}

TEST(IssueDescriptor, AgentRelevance) {
    int relevant = 0;
    for (IssueCode code : allCases<IssueCode>())
        relevant += isAgentRelevant(code) ? 1 : 0;
    // The expected number is counted from the reviewed rows, so it needs no edit here when a
    // relevant code is added to both sides. Equal counts alone would miss two codes trading the
    // trait, hence the named codes below.
    EXPECT_EQ(relevant, testing::reviewedCount([](const Json& code) {
                  return code.at("agent_relevant").get<bool>();
              }));
    EXPECT_TRUE(isAgentRelevant(IssueCode::agentLlmsTxtFound));
    EXPECT_TRUE(isAgentRelevant(IssueCode::jsSiteReliesOnJavaScript));
    EXPECT_TRUE(isAgentRelevant(IssueCode::jsContentDependsOnJavaScript));
    // Shows that a finding about JavaScript is not agent relevant merely for being one.
    EXPECT_FALSE(isAgentRelevant(IssueCode::jsNoindexRemovedByJavaScript));
    // A row of the agent-readiness category that forgot the trait would
    // drop out of the agents' exports.
    for (IssueCode code : allCases<IssueCode>()) {
        // The rule runs one way: a code of another category may carry the trait too.
        if (descriptor(code).category == IssueCategory::agentReadiness) {
            EXPECT_TRUE(isAgentRelevant(code)) << rawValue(code);
        }
    }
}

TEST(IssueDescriptor, CatalogOrderBySeverityThenTitleCodePoints) {
    const auto all = allCases<IssueCode>();
    std::vector<IssueCode> codes(all.begin(), all.end());
    std::sort(codes.begin(), codes.end(), precedesInCatalogOrder);
    // Comparing neighbours is enough, because the order is transitive. The title comparison is
    // strict, so two codes with the same severity and title fail here. Severities compare with the
    // more serious one first, critical before high.
    for (std::size_t index = 1; index < codes.size(); ++index) {
        const IssueDescriptor& before = descriptor(codes[index - 1]);
        const IssueDescriptor& after = descriptor(codes[index]);
        SCOPED_TRACE(std::string(rawValue(codes[index - 1])) + " before " +
                     std::string(rawValue(codes[index])));
        EXPECT_TRUE(before.severity < after.severity ||
                    (before.severity == after.severity && before.title < after.title));
    }
    // Code point order, not a locale's: a quotation mark, a slash and a digit
    // come before letters, and capitals before small letters.
    const std::pair<IssueCode, IssueCode> pairs[] = {
        {IssueCode::robotsTxtUnreachable, IssueCode::linkHashRoute}, // critical, then high
        {IssueCode::brokenInternalLink, IssueCode::canonicalTargetError},
        {IssueCode::canonicalTargetError, IssueCode::siteTLSError},
        {IssueCode::siteTLSError, IssueCode::robotsTxtUnreachable},
        {IssueCode::paginationWithoutCrawlableURL, IssueCode::canonicalChain},
        {IssueCode::agentLlmsTxtFormatUnrecognized, IssueCode::clickDepthHigh},
        {IssueCode::clickDepthHigh, IssueCode::titleTooLong},
    };
    // Both directions are checked, since a comparison that answered true either way round would
    // pass the first expectation alone.
    for (const auto& [first, second] : pairs) {
        SCOPED_TRACE(std::string(rawValue(first)) + " before " + std::string(rawValue(second)));
        EXPECT_TRUE(precedesInCatalogOrder(first, second));
        EXPECT_FALSE(precedesInCatalogOrder(second, first));
    }
    // A code must not precede itself: std::sort requires a strict ordering, and its behaviour is
    // undefined without one.
    EXPECT_FALSE(precedesInCatalogOrder(IssueCode::titleMissing, IssueCode::titleMissing));
}

} // namespace
} // namespace vantorel
