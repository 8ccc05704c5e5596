#include <Tests/VantorelCore/Findings/ReviewedIssueCatalog.h>
#include <VantorelCore/Findings/IssueCode.h>
#include <VantorelCore/Findings/IssueEvidenceCatalog.h>
#include <VantorelCore/Findings/IssueTraits.h>
#include <VantorelCore/HTTPFacts/ResourceIssueCodes.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace vantorel {
namespace {

TEST(IssueCode, EveryRawValueRoundTripsAndIsDistinct) {
    std::set<std::string_view> seen;
    for (IssueCode code : allCases<IssueCode>()) {
        const auto raw = rawValue(code);
        EXPECT_EQ(issueCodeFromRawValue(raw), code) << raw;
        EXPECT_EQ(fromRawValue<IssueCode>(raw), code) << raw;
        EXPECT_TRUE(seen.insert(raw).second) << "repeated raw value " << raw;
        ASSERT_FALSE(raw.empty());
        EXPECT_TRUE(raw[0] >= 'a' && raw[0] <= 'z') << raw;
        for (char c : raw)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') << raw;
        EXPECT_LE(raw.size(), 44u) << raw;
    }
    EXPECT_EQ(seen.size(), issueCodeCount);
}

// The tables behind the catalog are indexed by a code's value, and every list
// of all codes follows the declaration order the reviewed catalog holds.
TEST(IssueCode, DeclarationOrderAndTheNamedDepartures) {
    constexpr auto cases = allCases<IssueCode>();
    std::vector<std::string> raws;
    for (std::size_t index = 0; index < cases.size(); ++index) {
        EXPECT_EQ(static_cast<std::size_t>(cases[index]), index) << rawValue(cases[index]);
        raws.emplace_back(rawValue(cases[index]));
    }
    EXPECT_EQ(raws, testing::reviewedRawValues());

    const std::pair<IssueCode, std::string_view> departures[] = {
        {IssueCode::descriptionMissing, "meta_description_missing"},
        {IssueCode::descriptionMultiple, "meta_description_multiple"},
        {IssueCode::jsDescriptionRenderedOnly, "js_meta_description_rendered_only"},
        {IssueCode::jsNoindexRemovedByJavaScript, "js_noindex_removed_by_javascript"},
        {IssueCode::jsSiteReliesOnJavaScript, "js_site_relies_on_javascript"},
        {IssueCode::soft404, "soft_404"},
        {IssueCode::siteMissingPagesReturn200, "site_missing_pages_return_200"},
        {IssueCode::sitemapURLError, "sitemap_url_error"},
        {IssueCode::canonicalHTTPToHTTPS, "canonical_http_to_https"},
        {IssueCode::hreflangXDefaultMissing, "hreflang_x_default_missing"},
        {IssueCode::sitemapEncodingNotUTF8, "sitemap_encoding_not_utf8"},
    };
    for (const auto& [code, raw] : departures)
        EXPECT_EQ(rawValue(code), raw);
}

TEST(IssueCode, NearMissesGiveNoCode) {
    const char* nearMisses[] = {
        "",
        "description_missing", // the case name's words without "meta"
        "Title_missing",       // another letter case
        "TITLE_MISSING",
        " title_missing", // surrounding white space
        "title_missing ",
        "title_missing\n",
        "title-missing", // "-" for "_"
        "titleMissing",  // the case name
        "soft404",
    };
    for (const char* text : nearMisses) {
        EXPECT_FALSE(issueCodeFromRawValue(text)) << '"' << text << '"';
        EXPECT_FALSE(fromRawValue<IssueCode>(text)) << '"' << text << '"';
    }
    EXPECT_FALSE(issueCodeFromRawValue(std::string_view("title_missing\0", 14)));
}

TEST(IssueCode, JSONFormIsTheRawValueString) {
    EXPECT_EQ(json::encode(IssueCode::descriptionMissing), Json("meta_description_missing"));
    EXPECT_EQ(json::decode<IssueCode>(Json("soft_404")), IssueCode::soft404);
    EXPECT_THROW(json::decode<IssueCode>(Json("descriptionMissing")), DecodeError);
    EXPECT_THROW(json::decode<IssueCode>(Json(3)), DecodeError);
    EXPECT_THROW(json::decode<IssueCode>(Json(nullptr)), DecodeError);
}

TEST(IssueCode, WholeLinkGraphCodesAreTheInboundLinkFindings) {
    std::set<IssueCode> codes;
    for (IssueCode code : allCases<IssueCode>()) {
        if (dependsOnWholeLinkGraph(code))
            codes.insert(code);
    }
    EXPECT_EQ(codes, (std::set<IssueCode>{
                         IssueCode::orphanPage,
                         IssueCode::redirectNotLinked,
                         IssueCode::canonicalPageNotLinked,
                         IssueCode::canonicalTargetNotLinked,
                         IssueCode::internalInboundNofollowOnly,
                         IssueCode::internalInboundSingleLink,
                         IssueCode::internalInboundMixedNofollow,
                         IssueCode::clickDepthHigh,
                         IssueCode::pageReachableOnlyByScriptNavigation,
                         IssueCode::pageLinkedOnlyFromNoindexPages,
                         IssueCode::noindexPageLinkedInternally,
                         IssueCode::internalLinkToRedirect,
                         IssueCode::internalLinkToRedirectProblem,
                     }));
    // Each is about one URL the links point at, never the whole site.
    for (IssueCode code : codes)
        EXPECT_FALSE(isSiteWide(code)) << rawValue(code);
}

TEST(IssueCode, SiteConditionsAndDependencySignalsAreExactSets) {
    std::set<IssueCode> conditions, signals;
    for (IssueCode code : allCases<IssueCode>()) {
        if (isSiteCondition(code))
            conditions.insert(code);
        if (isJavaScriptDependencySignal(code))
            signals.insert(code);
    }
    EXPECT_EQ(conditions, (std::set<IssueCode>{IssueCode::siteTLSError, IssueCode::siteDNSFailure,
                                               IssueCode::siteNetworkErrors,
                                               IssueCode::siteMissingPagesReturn200}));
    EXPECT_EQ(signals, (std::set<IssueCode>{IssueCode::jsNoindexRemovedByJavaScript,
                                            IssueCode::jsCanonicalChanged,
                                            IssueCode::jsContentDependsOnJavaScript}));
    // A site condition concerns the whole site, so it never gets a page context.
    for (IssueCode code : conditions)
        EXPECT_TRUE(isSiteWide(code)) << rawValue(code);
}

IssueBasis basisOf(IssueCode code) {
    return issueTraits(code).basis;
}

// The bases that stand for one check's own codes: the resource checks', and
// the statuses the status check gives a page it could not read, which a
// comparison counts once per unread page.
TEST(IssueCode, ResourceAndUnreadAnswerBasesAreTheirChecksCodes) {
    std::set<IssueCode> resources, answers, resourceCodes;
    for (IssueCode code : allCases<IssueCode>()) {
        if (basisOf(code) == IssueBasis::resourceCheck)
            resources.insert(code);
        if (basisOf(code) == IssueBasis::answer)
            answers.insert(code);
        if (resourceKind(code))
            resourceCodes.insert(code);
    }
    EXPECT_EQ(resources, resourceCodes);
    EXPECT_EQ(answers,
              (std::set<IssueCode>{IssueCode::fetchFailed, IssueCode::httpUnauthorized,
                                   IssueCode::httpForbidden, IssueCode::httpRateLimited,
                                   IssueCode::httpServiceUnavailable, IssueCode::httpServerError}));
}

// The other traits already say that no single page decides a code: one
// decided by the links other pages point at needs the whole crawl, and one
// about the whole site has no page to be read by.
TEST(IssueCode, BasisAgreesWithTheLinkGraphAndSiteWideTraits) {
    for (IssueCode code : allCases<IssueCode>()) {
        SCOPED_TRACE(rawValue(code));
        if (dependsOnWholeLinkGraph(code)) {
            EXPECT_EQ(basisOf(code), IssueBasis::wholeCrawl);
        }
        if (isSiteWide(code)) {
            EXPECT_TRUE(basisOf(code) == IssueBasis::siteAnswer ||
                        basisOf(code) == IssueBasis::siteFiles ||
                        basisOf(code) == IssueBasis::wholeCrawl)
                << rawValue(basisOf(code));
        }
        // A finding about site files says which files.
        if (basisOf(code) == IssueBasis::siteFiles) {
            EXPECT_FALSE(issueTraits(code).sources.empty());
        }
    }
}

// decidingURLs reads the URLs under these keys, so each must be one the
// code's findings record ("key.cell": the records item "key"); a code not
// decided by other URLs names none.
TEST(IssueCode, DecidingURLKeysAreRecordedEvidenceKeys) {
    for (IssueCode code : allCases<IssueCode>()) {
        SCOPED_TRACE(rawValue(code));
        const IssueTraits& traits = issueTraits(code);
        std::vector<std::string_view> keys;
        for (const std::string_view key : traits.decidingURLKeys) {
            if (!key.empty())
                keys.push_back(key);
        }
        if (traits.basis != IssueBasis::otherURLs) {
            EXPECT_TRUE(keys.empty());
            continue;
        }
        EXPECT_FALSE(keys.empty());
        const IssueEvidenceCatalog::Decision decision = IssueEvidenceCatalog::decision(code);
        const std::vector<std::string>& recorded = decision.keys();
        for (const std::string_view key : keys) {
            const std::string item(key.substr(0, key.find('.')));
            EXPECT_TRUE(std::ranges::find(recorded, item) != recorded.end())
                << key << " is no recorded evidence key";
        }
    }
}

} // namespace
} // namespace vantorel
