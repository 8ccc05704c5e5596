#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceText.h>
#include <VantorelAnalysis/Evidence/HTTPEvidence.h>
#include <VantorelCore/Display/EvidenceDisplay.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::itemsText;
using testing::itemText;
using testing::keysOf;
using testing::recordsText;

using Role = EvidenceRole;
using Origin = EvidenceOrigin;
using Value = EvidenceValue;
using Scalar = EvidenceScalar;

// http://a.example/old answers 301 to its https form, which answers 302
// without a Location; the crawl ends at https://a.example/new.
PageSnapshot twoHopPage(std::int64_t finalStatus = 200) {
    PageSnapshot page = testing::htmlPage("http://a.example/old", finalStatus);
    page.finalURL = "https://a.example/new";
    page.redirects = {
        RedirectHop{
            .url = "http://a.example/old", .statusCode = 301, .target = "https://a.example/old"},
        RedirectHop{.url = "https://a.example/old", .statusCode = 302},
    };
    return page;
}

EvidenceRecord hopRecord(std::int64_t index, std::string url, std::int64_t status,
                         std::optional<std::string> target, std::optional<std::int64_t> length) {
    return {
        {"index", Scalar::integer(index)},
        {"url", Scalar::text(std::move(url))},
        {"status_code", Scalar::integer(status)},
        {"target", target ? Scalar::text(*target) : Scalar::null()},
        {"target_length", length ? Scalar::integer(*length) : Scalar::null()},
    };
}

std::vector<EvidenceRecord> twoHopRecords() {
    return {hopRecord(1, "http://a.example/old", 301, "https://a.example/old", 21),
            hopRecord(2, "https://a.example/old", 302, std::nullopt, std::nullopt)};
}

EvidenceItem chainItem(std::vector<EvidenceRecord> records) {
    return EvidenceItem::make("redirect_chain",
                              "Redirect chain (each hop's URL, status and target)", Role::observed,
                              Origin::redirectChain, Value::records(std::move(records)));
}

EvidenceItem hopCount(std::int64_t count) {
    return EvidenceItem::make("hop_count", "Redirect responses", Role::measured,
                              Origin::redirectChain, Value::integer(count), EvidenceUnit::items);
}

TEST(HTTPEvidence, HopRecordsNullTheTargetOfAHopWithoutLocation) {
    const PageSnapshot page = twoHopPage();
    EXPECT_EQ(recordsText(HTTPEvidence::redirectChainRecords(page)), recordsText(twoHopRecords()));
    EXPECT_TRUE(
        HTTPEvidence::redirectChainRecords(testing::htmlPage("https://a.example/")).empty());

    // A 9,000-character target is stored cut to 8,192 with its full length.
    PageSnapshot longTarget = testing::htmlPage("https://a.example/");
    const std::string target = "https://a.example/" + std::string(9000 - 18, 'x');
    longTarget.redirects = {RedirectHop::keepingTarget("https://a.example/", 301, target)};
    const auto records = HTTPEvidence::redirectChainRecords(longTarget);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].at("target"), Scalar::text(target.substr(0, 8192)));
    EXPECT_EQ(records[0].at("target_length"), Scalar::integer(9000));
    const auto longItems =
        HTTPEvidence::longTargetItems(longTarget.resolvedRedirectHops(), longTarget);
    EvidenceRecord cut = records[0];
    cut["target_cut"] = Scalar::boolean(true);
    EXPECT_EQ(itemsText(longItems),
              itemsText({EvidenceItem::make(
                             "hops", "Hops with a long target (stored up to 8,192 characters)",
                             Role::observed, Origin::redirectChain, Value::records({cut})),
                         EvidenceItem::make("max_target_length", "Longest target", Role::threshold,
                                            Origin::configuration, Value::integer(2048),
                                            EvidenceUnit::characters)}));

    // A hop whose target came from the next hop has no cut to tell.
    const auto derived = HTTPEvidence::longTargetItems(twoHopPage().resolvedRedirectHops(), page);
    const auto& derivedRecords = std::get<Value::Records>(derived[0].value.storage).records;
    EXPECT_EQ(derivedRecords[0].at("target_cut"), Scalar::boolean(false));
    EXPECT_EQ(derivedRecords[1].at("target_cut"), Scalar::null());
}

// The hop records as the checks write them are the ones the issue details
// read hop by hop.
TEST(HTTPEvidence, HopRecordsReadHopByHopInTheDetails) {
    const PageSnapshot page = twoHopPage();
    EXPECT_EQ(EvidenceDisplay::lines(HTTPEvidence::redirectChainItem(page)),
              (std::vector<std::string>{
                  "Hop 1: 301 Moved Permanently, http://a.example/old \u2192 https://a.example/old",
                  "Hop 2: 302 Found, https://a.example/old \u2192 no Location header"}));
    EXPECT_EQ(EvidenceDisplay::lines(
                  HTTPEvidence::longTargetItems(page.resolvedRedirectHops(), page).front()),
              (std::vector<std::string>{
                  "Hop 1: 301 Moved Permanently, http://a.example/old \u2192 "
                  "https://a.example/old; Target cut: no; Target length: 21",
                  "Hop 2: 302 Found, https://a.example/old \u2192 no Location header"}));
}

TEST(HTTPEvidence, StopItems) {
    PageSnapshot page = twoHopPage(302);
    EXPECT_EQ(
        itemsText(HTTPEvidence::redirectStopItems(page)),
        itemsText({chainItem(twoHopRecords()),
                   EvidenceItem::make("stopped_at_url", "Where the chain stopped", Role::observed,
                                      Origin::redirectChain, Value::url("https://a.example/new")),
                   EvidenceItem::make("stop_status_code", "Status it stopped on", Role::observed,
                                      Origin::httpResponse, Value::integer(302))}));

    page.redirectStop = RedirectStop{.reason = RedirectStop::Reason::hopLimit, .limit = 2};
    EXPECT_EQ(
        itemsText(HTTPEvidence::redirectStopItems(page)),
        itemsText({chainItem(twoHopRecords()),
                   EvidenceItem::make("stopped_at_url", "Where the chain stopped", Role::observed,
                                      Origin::redirectChain, Value::url("https://a.example/new")),
                   EvidenceItem::make("stop_reason", "Why Vantorel stopped", Role::observed,
                                      Origin::redirectChain, Value::text("hop_limit")),
                   EvidenceItem::make("stop_status_code", "Status it stopped on", Role::observed,
                                      Origin::httpResponse, Value::integer(302)),
                   EvidenceItem::make("scan_redirect_limit", "Redirects this scan follows",
                                      Role::threshold, Origin::configuration, Value::integer(2),
                                      EvidenceUnit::items)}));

    page.redirectStop = RedirectStop{.reason = RedirectStop::Reason::offOrigin};
    EXPECT_EQ(keysOf(HTTPEvidence::redirectStopItems(page)),
              (std::vector<std::string>{"redirect_chain", "stopped_at_url", "stop_reason",
                                        "stop_status_code"}));
}

TEST(HTTPEvidence, LoopItemsNameTheHopTheLoopReturnsTo) {
    PageSnapshot page = twoHopPage(301);
    page.redirectStop = RedirectStop{.reason = RedirectStop::Reason::loop};
    page.finalURL = "https://a.example/old";
    EXPECT_EQ(
        itemsText(HTTPEvidence::redirectLoopItems(page)),
        itemsText(
            {chainItem({hopRecord(1, "http://a.example/old", 301, "https://a.example/old", 21),
                        hopRecord(2, "https://a.example/old", 302, std::nullopt, std::nullopt)}),
             EvidenceItem::make("loop_url", "URL the chain points back to", Role::observed,
                                Origin::redirectChain, Value::url("https://a.example/old")),
             EvidenceItem::make("loop_returns_to_hop", "Hop that URL first answered",
                                Role::measured, Origin::redirectChain, Value::integer(2))}));

    page.finalURL = "https://a.example/elsewhere";
    EXPECT_EQ(keysOf(HTTPEvidence::redirectLoopItems(page)),
              (std::vector<std::string>{"redirect_chain", "loop_url"}));
}

TEST(HTTPEvidence, ChainItemsAddTheScanLimitOnlyForAHopLimitStop) {
    struct Case {
        const char* name;
        std::optional<RedirectStop> stop;
        bool scanLimit;
    };
    const Case cases[] = {
        {"no stop", std::nullopt, false},
        {"hop limit without a recorded limit",
         RedirectStop{.reason = RedirectStop::Reason::hopLimit}, false},
        {"hop limit 19", RedirectStop{.reason = RedirectStop::Reason::hopLimit, .limit = 19}, true},
        {"another reason with a limit",
         RedirectStop{.reason = RedirectStop::Reason::loop, .limit = 19}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = twoHopPage(c.stop ? 302 : 200);
        page.redirectStop = c.stop;
        std::vector<EvidenceItem> expected{
            chainItem(twoHopRecords()), hopCount(2),
            EvidenceItem::make("final_status_code", "Final status (0: no response)", Role::observed,
                               Origin::httpResponse, Value::integer(page.statusCode)),
            EvidenceItem::make("google_hop_limit", "Redirect hops Google's crawlers follow",
                               Role::threshold, Origin::configuration, Value::integer(10),
                               EvidenceUnit::items)};
        if (c.scanLimit)
            expected.push_back(EvidenceItem::make(
                "scan_redirect_limit", "Redirects this scan follows", Role::threshold,
                Origin::configuration, Value::integer(19), EvidenceUnit::items));
        EXPECT_EQ(itemsText(HTTPEvidence::redirectChainItems(page)), itemsText(expected));
    }
}

TEST(HTTPEvidence, LongChainItemsShareTheirFirstTwoItems) {
    const PageSnapshot page = twoHopPage();
    const auto threshold = EvidenceItem::make(
        "long_chain_threshold", "Hops from which a chain is long", Role::threshold,
        Origin::configuration, Value::integer(4), EvidenceUnit::items);
    EXPECT_EQ(itemsText(HTTPEvidence::longChainItems(page, true)),
              itemsText({chainItem(twoHopRecords()), hopCount(2), threshold}));
    EXPECT_EQ(itemsText(HTTPEvidence::longChainItems(page, false)),
              itemsText({chainItem(twoHopRecords()), hopCount(2)}));
}

TEST(HTTPEvidence, InvalidLocationItemsSayWhatTheHeaderHeld) {
    const std::string cutLocation = "https://a.example/" + std::string(282, 'x') + "\u2026";
    struct Case {
        const char* name;
        RedirectStop::Reason reason;
        std::optional<std::string> location;
        const char* state;
        bool cut;
    };
    const Case cases[] = {
        {"no Location header", RedirectStop::Reason::missingLocation, std::nullopt, "missing",
         false},
        {"an empty Location header", RedirectStop::Reason::missingLocation, "", "empty", false},
        {"an unusable Location", RedirectStop::Reason::invalidLocation, "ftp://a.example/",
         "invalid", false},
        {"a Location cut at 300 characters", RedirectStop::Reason::invalidLocation, cutLocation,
         "invalid", true},
        {"300 characters without a cut", RedirectStop::Reason::invalidLocation,
         std::string(300, 'x'), "invalid", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = testing::htmlPage("https://a.example/", 302);
        std::vector<EvidenceItem> expected{EvidenceItem::make("location_state", "Location header",
                                                              Role::observed, Origin::httpHeader,
                                                              Value::text(c.state))};
        if (c.location) {
            expected.push_back(EvidenceItem::make(
                "location_header",
                "Location value (as received, credentials removed, first 300 characters)",
                Role::observed, Origin::httpHeader, Value::text(*c.location)));
            expected.push_back(EvidenceItem::make(
                "location_header_cut", "Location value was longer than 300 characters",
                Role::measured, Origin::httpHeader, Value::boolean(c.cut)));
        }
        expected.push_back(EvidenceItem::make("status_code", "HTTP status", Role::observed,
                                              Origin::httpResponse, Value::integer(302)));
        expected.push_back(EvidenceItem::make("response_url", "URL that answered with the redirect",
                                              Role::observed, Origin::httpResponse,
                                              Value::url("https://a.example/")));
        expected.push_back(chainItem({}));
        EXPECT_EQ(itemsText(HTTPEvidence::invalidLocationItems(page, c.reason, c.location)),
                  itemsText(expected));
    }
}

TEST(HTTPEvidence, DowngradeNormalizationAndBrowserLimitItems) {
    PageSnapshot page = testing::htmlPage("http://a.example/a");
    page.finalURL = "http://www.a.example/a/";
    page.redirects = {
        RedirectHop{
            .url = "http://a.example/a", .statusCode = 302, .target = "https://www.a.example/a"},
        RedirectHop{.url = "https://www.a.example/a",
                    .statusCode = 301,
                    .target = "http://www.a.example/a/"},
    };
    const auto hops = page.resolvedRedirectHops();
    const EvidenceRecord first =
        hopRecord(1, "http://a.example/a", 302, "https://www.a.example/a", 23);
    const EvidenceRecord second =
        hopRecord(2, "https://www.a.example/a", 301, "http://www.a.example/a/", 23);

    EXPECT_EQ(
        itemsText(HTTPEvidence::downgradeItems({hops[1]}, page)),
        itemsText({EvidenceItem::make("downgrade_hops", "Hops from HTTPS to HTTP", Role::observed,
                                      Origin::redirectChain, Value::records({second})),
                   chainItem({first, second})}));

    EvidenceRecord normalized = first;
    normalized["normalization"] = Scalar::text("http_to_https,www");
    EvidenceRecord changesMore = second;
    changesMore["normalization"] = Scalar::text("");
    EXPECT_EQ(itemsText(HTTPEvidence::temporaryNormalizationItems(hops, page)),
              itemsText({EvidenceItem::make(
                  "hops", "Temporary redirects that only normalize the URL", Role::observed,
                  Origin::redirectChain, Value::records({normalized, changesMore}))}));

    EXPECT_EQ(
        itemsText(HTTPEvidence::browserLimitItems(hops[1], page)),
        itemsText(
            {EvidenceItem::make("failing_hop", "Redirect where Chrome fails", Role::observed,
                                Origin::redirectChain, Value::records({second})),
             hopCount(2),
             EvidenceItem::make("chain_resolved", "A final, non-redirect response arrived",
                                Role::observed, Origin::redirectChain, Value::boolean(true)),
             EvidenceItem::make("chrome_redirect_limit", "Redirect response where Chrome fails",
                                Role::threshold, Origin::configuration, Value::integer(20),
                                EvidenceUnit::items),
             chainItem({first, second})}));
}

TEST(HTTPEvidence, ChainIsResolvedOnlyByAFinalNonRedirectResponse) {
    for (const auto& [status, resolved] : std::vector<std::pair<std::int64_t, bool>>{
             {200, true}, {404, true}, {0, false}, {300, false}, {302, false}, {399, false}}) {
        SCOPED_TRACE(status);
        EXPECT_EQ(HTTPEvidence::isChainResolved(twoHopPage(status)), resolved);
    }
}

MetaRefresh refresh(std::int64_t delay, std::optional<std::string> target, std::string content,
                    bool inHead = true) {
    return MetaRefresh{.delay = delay,
                       .target = std::move(target),
                       .content = std::move(content),
                       .inHead = inHead};
}

std::vector<EvidenceItem> refreshItems(const MetaRefresh& shown, Origin origin,
                                       std::vector<std::string> foundIn) {
    return {
        EvidenceItem::make("meta_refresh_content",
                           "content attribute (as written, credentials removed, first 300 "
                           "characters)",
                           Role::observed, origin, Value::text(shown.content)),
        EvidenceItem::make("meta_refresh_content_cut", "content was longer than 300 characters",
                           Role::measured, origin, Value::boolean(false)),
        EvidenceItem::make("delay", "Delay", Role::observed, origin, Value::integer(shown.delay),
                           EvidenceUnit::seconds),
        EvidenceItem::make("target", "Target (resolved, stored up to 8,192 characters)",
                           Role::observed, origin, Value::url(*shown.target)),
        EvidenceItem::make("in_head", "In <head>", Role::observed, origin,
                           Value::boolean(shown.inHead)),
        EvidenceItem::make("found_in", "HTML versions that redirect with a meta refresh",
                           Role::observed, Origin::rawVsRendered,
                           Value::textList(std::move(foundIn))),
    };
}

TEST(HTTPEvidence, MetaRefreshItems) {
    const auto instant = refresh(0, "https://a.example/b", "0; url=/b", false);
    const auto delayed = refresh(5, "https://a.example/c", "5; url=/c");

    // Not rendered: everything is read from the served HTML.
    PageSnapshot served = testing::htmlPage("https://a.example/");
    served.metaRefresh = instant;
    EXPECT_EQ(itemsText(HTTPEvidence::metaRefreshItems(instant, "https://a.example/b",
                                                       EvidenceSource::rawHTML, served)),
              itemsText(refreshItems(instant, Origin::rawHTML, {"raw_html"})));

    // Rendered, both redirect and differ: the rendered refresh is reported,
    // and the served one's content is given beside it.
    PageSnapshot both = testing::rendered(testing::htmlPage("https://a.example/"));
    both.metaRefresh = delayed;
    both.raw->metaRefresh = instant;
    auto expected = refreshItems(delayed, Origin::renderedHTML, {"raw_html", "rendered_html"});
    expected.push_back(EvidenceItem::make(
        "raw_content",
        "Served HTML's content attribute (its refresh differs in content or placement)",
        Role::observed, Origin::rawHTML, Value::text("0; url=/b")));
    EXPECT_EQ(itemsText(HTTPEvidence::metaRefreshItems(delayed, "https://a.example/c",
                                                       EvidenceSource::rawVsRendered, both)),
              itemsText(expected));

    // The same refresh in both versions: raw_html, no served content.
    PageSnapshot same = testing::rendered(testing::htmlPage("https://a.example/"));
    same.metaRefresh = delayed;
    same.raw->metaRefresh = delayed;
    EXPECT_EQ(itemsText(HTTPEvidence::metaRefreshItems(delayed, "https://a.example/c",
                                                       EvidenceSource::rawHTML, same)),
              itemsText(refreshItems(delayed, Origin::rawHTML, {"raw_html", "rendered_html"})));

    // Only the served HTML redirects; its refresh is reported.
    PageSnapshot servedOnly = testing::rendered(testing::htmlPage("https://a.example/"));
    servedOnly.raw->metaRefresh = instant;
    EXPECT_EQ(itemsText(HTTPEvidence::metaRefreshItems(instant, "https://a.example/b",
                                                       EvidenceSource::rawHTML, servedOnly)),
              itemsText(refreshItems(instant, Origin::rawHTML, {"raw_html"})));

    // A content cut by the extractor says so.
    const auto longContent =
        refresh(0, "https://a.example/b", "0; url=/" + std::string(292, 'b') + "\u2026");
    const auto items = HTTPEvidence::metaRefreshItems(longContent, "https://a.example/b",
                                                      EvidenceSource::rawHTML, served);
    EXPECT_EQ(itemText(items[1]),
              itemText(EvidenceItem::make("meta_refresh_content_cut",
                                          "content was longer than 300 characters", Role::measured,
                                          Origin::rawHTML, Value::boolean(true))));
}

} // namespace
} // namespace vantorel
