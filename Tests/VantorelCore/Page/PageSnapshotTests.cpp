/*
 * Checks the answers a PageSnapshot derives from its recorded fields: success, transport failure,
 * robots directives, canonicals, meta refresh, redirects and the summaries built from them. Most
 * tests take a fixture snapshot, set just the fields one rule reads, and call the accessor. Two
 * distinctions run through them. An absent optional makes an accessor fall back to an older field,
 * while an empty list counts as a recorded answer. And the snapshot's own fields describe the
 * analysed version, while raw, set only for a rendered page, holds what the served HTML said.
 */
#include <Tests/VantorelCore/Page/PageSnapshotFixtures.h>
#include <VantorelCore/Page/PageSnapshot.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing_fixtures::completeSnapshot;
using testing_fixtures::minimalSnapshot;

// Changes nothing in the fixture but the status, so results that differ between two calls come
// from the status code alone.
PageSnapshot pageWithStatus(std::int64_t statusCode) {
    PageSnapshot page = minimalSnapshot();
    page.statusCode = statusCode;
    return page;
}

TEST(PageSnapshot, FinalURLGivenAsAbsentTakesTheRequestedURL) {
    // std::nullopt means that no final URL was given, and the requested URL then fills finalURL. A
    // given one wins over the requested URL, as the second call shows.
    const auto absent = PageSnapshot::withFinalURL({.url = "https://example.com/x"}, std::nullopt);
    EXPECT_EQ(absent.finalURL, "https://example.com/x");
    const auto given =
        PageSnapshot::withFinalURL({.url = "https://example.com/x"}, "https://example.com/y");
    EXPECT_EQ(given.finalURL, "https://example.com/y");
}

TEST(PageSnapshot, SuccessAndStatusClass) {
    // 199 and 300 are the nearest codes outside the successful range, 200 and 299 its two ends.
    // Status 0 means that no response came, which statusClass reports as noResponse below.
    const std::pair<std::int64_t, bool> cases[] = {{200, true},  {299, true}, {199, false},
                                                   {300, false}, {0, false},  {404, false}};
    for (const auto& [status, success] : cases)
        EXPECT_EQ(pageWithStatus(status).isSuccess(), success) << status;
    EXPECT_EQ(pageWithStatus(0).statusClass(), HTTPStatusClass::noResponse);
    EXPECT_EQ(pageWithStatus(503).statusClass(), HTTPStatusClass::serviceUnavailable);
}

TEST(PageSnapshot, EffectiveTransportFailure) {
    struct Case {
        const char* what;
        std::int64_t statusCode;
        // Copied to the page's transportFailure. Absent stands for a record that holds only a
        // message.
        std::optional<TransportFailure> recorded;
        std::optional<std::string> fetchError;
        // Absent means there was no transport failure at all. That differs from
        // TransportFailure::other, which is a failure whose kind could not be told.
        std::optional<TransportFailure> expected;
    };
    // The rows follow the order of the decision. Any status other than 0 gives no failure, even
    // with a timeout recorded. With status 0 the recorded kind wins over the message, so timeout
    // stands although the text says the connection was lost. Without a recorded kind the beginning
    // of the message decides, and whatever is not recognised or missing becomes other.
    const Case cases[] = {
        {"recorded kind", 0, TransportFailure::timeout, "Connection lost.",
         TransportFailure::timeout},
        {"read from the message of an older record", 0, std::nullopt, "Host not found (DNS).",
         TransportFailure::dns},
        {"message with a known beginning", 0, std::nullopt, "Timed out after 120 s",
         TransportFailure::timeout},
        {"unknown message", 0, std::nullopt, "Something odd", TransportFailure::other},
        {"no message", 0, std::nullopt, std::nullopt, TransportFailure::other},
        {"a response", 200, TransportFailure::timeout, "Timed out.", std::nullopt},
        {"an error response", 500, std::nullopt, "No response.", std::nullopt},
    };
    for (const auto& c : cases) {
        PageSnapshot page = pageWithStatus(c.statusCode);
        page.transportFailure = c.recorded;
        page.fetchError = c.fetchError;
        EXPECT_EQ(page.effectiveTransportFailure(), c.expected) << c.what;
    }
}

TEST(PageSnapshot, IsHTMLOnlyForTheTwoBareMediaTypes) {
    // The comparison is exact: neither letter case nor a charset parameter is forgiven. Code that
    // fills contentType must therefore store the bare lower-case media type, or an HTML page will
    // not count as one.
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {"text/html", true},   {"application/xhtml+xml", true},
        {"text/plain", false}, {"text/html; charset=utf-8", false},
        {"TEXT/HTML", false},  {std::nullopt, false},
    };
    for (const auto& [contentType, isHTML] : cases) {
        PageSnapshot page = minimalSnapshot();
        page.contentType = contentType;
        EXPECT_EQ(page.isHTML(), isHTML) << contentType.value_or("(absent)");
    }
}

TEST(PageSnapshot, RobotsDirectivesFromRecordedTagsOrOlderContents) {
    PageSnapshot older = minimalSnapshot();
    // robotsMeta holds only the contents of the tags, with no crawler name, and is read when
    // robotsMetaTags is absent. Each entry then becomes a statement without a user agent.
    older.robotsMeta = {"noindex"};
    older.robotsHeaders = {"googlebot: nofollow"};
    const auto directives = older.robotsDirectives();
    // Statements from tags come before those from headers, and the checks below index them in that
    // order. The assertion ends the test first if one is missing.
    ASSERT_EQ(directives.statements.size(), 2u);
    EXPECT_EQ(directives.statements[0].origin, RobotsDirectiveOrigin::meta);
    EXPECT_FALSE(directives.statements[0].userAgent) << "a robots tag addresses every crawler";
    EXPECT_EQ(directives.statements[0].text, "noindex");
    EXPECT_EQ(directives.statements[1].origin, RobotsDirectiveOrigin::header);
    EXPECT_TRUE(older.isNoindex());

    PageSnapshot recorded = older;
    // An empty list is present, so it says that the page had no robots tags. Only the header
    // statement is left, and since that one says nofollow, the page is no longer noindex.
    recorded.robotsMetaTags = std::vector<RobotsMetaTag>{};
    EXPECT_EQ(recorded.robotsDirectives().statements.size(), 1u) << "robotsMeta is ignored";
    EXPECT_FALSE(recorded.isNoindex());
}

TEST(PageSnapshot, ServedDirectivesOfARenderedPage) {
    // Not rendered: the analysed version is the served one.
    PageSnapshot plain = minimalSnapshot();
    plain.robotsMeta = {"noindex"};
    EXPECT_FALSE(plain.wasRendered());
    EXPECT_EQ(plain.servedRobotsDirectives(), plain.robotsDirectives());
    // With no second version there is no served follow state to report, so the result is absent
    // rather than a copy of the page's own state.
    EXPECT_FALSE(plain.servedRobotsFollow());

    // The rendered document removed the served HTML's noindex.
    PageSnapshot rendered = minimalSnapshot();
    // The analysed version has no robots tags while the served HTML has noindex and nofollow. The
    // header says neither, so every difference between the two versions below comes from the tags.
    rendered.robotsMetaTags = std::vector<RobotsMetaTag>{};
    rendered.raw = PageSnapshot::RawHTML{.robotsMeta = {"noindex, nofollow"}};
    rendered.robotsHeaders = {"noarchive"};
    EXPECT_TRUE(rendered.wasRendered());
    EXPECT_FALSE(rendered.isNoindex());
    EXPECT_TRUE(rendered.isServedNoindex());
    EXPECT_TRUE(rendered.isNoindexInAnyVersion());
    // The served view joins the tags from raw with the snapshot's headers, one of each here. raw
    // contributes no headers, because one response carries them for both versions.
    const auto served = rendered.servedRobotsDirectives();
    ASSERT_EQ(served.statements.size(), 2u);
    EXPECT_FALSE(served.statements[0].userAgent);
    EXPECT_EQ(served.statements[0].text, "noindex, nofollow");
    EXPECT_EQ(served.statements[1].text, "noarchive") << "the headers are the snapshot's own";
    // Only noarchive applies to the analysed version, which leaves following allowed. The served
    // tag adds nofollow.
    EXPECT_EQ(rendered.robotsFollow(), RobotsFollow::follow);
    EXPECT_EQ(rendered.servedRobotsFollow(), RobotsFollow::nofollow);

    // Recorded served tags win over the older contents, even when empty.
    rendered.raw->robotsMetaTags = std::vector<RobotsMetaTag>{};
    EXPECT_FALSE(rendered.isServedNoindex());

    // An X-Robots-Tag noindex holds for both versions.
    PageSnapshot header = rendered;
    header.robotsHeaders = {"noindex"};
    // An index in the tag does not cancel the noindex in the header. On the served side raw has an
    // empty tag list by now, so the header alone makes that version noindex.
    header.robotsMetaTags = std::vector<RobotsMetaTag>{{.name = "robots", .content = "index"}};
    EXPECT_TRUE(header.isNoindex());
    EXPECT_TRUE(header.isServedNoindex());

    // Follow states do not count outside 2xx.
    rendered.statusCode = 404;
    EXPECT_EQ(rendered.robotsFollow(), RobotsFollow::unknown);
    EXPECT_EQ(rendered.servedRobotsFollow(), RobotsFollow::unknown);
}

TEST(PageSnapshotLink, EmailProtectionAndServedSource) {
    // The host, query and fragment do not matter, and one trailing slash is allowed. The decoded
    // path must otherwise match as a whole and in the same letter case.
    const std::pair<const char*, bool> hrefs[] = {
        {"https://example.com/cdn-cgi/l/email-protection/#abc", true},
        {"https://other.example/cdn-cgi/l/email-protection?x=1", true},
        {"https://example.com/cdn-cgi/l/email%2Dprotection", true}, // decoded path counts
        {"https://example.com/cdn-cgi/l/email-protection/x", false},
        {"https://example.com/CDN-CGI/l/email-protection", false},
        {"/cdn-cgi/l/email-protection", false}, // not an absolute URL
        {"not a url", false},
    };
    for (const auto& [href, expected] : hrefs)
        EXPECT_EQ((PageSnapshot::Link{.href = href}).isEmailProtectionLink(), expected) << href;

    // A link without a recorded source counts as served. Only one seen in the rendered document
    // alone does not.
    EXPECT_TRUE((PageSnapshot::Link{.href = "x"}).isInServedHTML());
    EXPECT_TRUE((PageSnapshot::Link{.href = "x", .source = LinkSource::raw}).isInServedHTML());
    EXPECT_TRUE((PageSnapshot::Link{.href = "x", .source = LinkSource::both}).isInServedHTML());
    EXPECT_FALSE(
        (PageSnapshot::Link{.href = "x", .source = LinkSource::rendered}).isInServedHTML());
}

TEST(PageSnapshot, EqualityComparesEveryFieldInOrder) {
    const PageSnapshot page = completeSnapshot();
    // The fixture is built twice, so this shows that equality goes by value.
    EXPECT_EQ(page, completeSnapshot());

    PageSnapshot reordered = page;
    // Both copies hold the same links. The new one stands last in the first copy and first in the
    // second, so order is the only difference.
    reordered.links.push_back({.href = "https://example.com/c"});
    PageSnapshot other = page;
    other.links.insert(other.links.begin(), PageSnapshot::Link{.href = "https://example.com/c"});
    EXPECT_NE(reordered, other) << "link order matters";

    PageSnapshot emptyInsteadOfAbsent = minimalSnapshot();
    // An absent list and an empty one must stay unequal, because other accessors read them
    // differently.
    emptyInsteadOfAbsent.truncated = std::vector<Truncation>{};
    EXPECT_NE(emptyInsteadOfAbsent, minimalSnapshot());

    PageSnapshot servedChange = page;
    // The change sits inside raw, which shows that equality reaches into the served version too.
    servedChange.raw->linkCount += 1;
    EXPECT_NE(servedChange, page);
}

TEST(PageSnapshot, CanonicalDeclarationsFromElementsAndHeaders) {
    PageSnapshot older = minimalSnapshot();
    older.finalURL = "https://example.com/x";
    // The blank href still counts as an element, so there are two, but it is dropped from the
    // declared canonicals.
    older.canonicalHrefs = {"/a", "  "};
    older.canonicalHeaders = std::vector<std::string>{" https://EXAMPLE.com:443/a#top ", "/b"};
    ASSERT_EQ(older.canonicalLinkElements().size(), 2u);
    EXPECT_FALSE(older.canonicalLinkElements()[0].inBody) << "older hrefs count as head elements";
    EXPECT_EQ(older.declaredCanonicals(),
              (std::vector<std::string>{"/a", "https://EXAMPLE.com:443/a#top", "/b"}));
    EXPECT_EQ(older.canonicalTargets(),
              (std::vector<std::string>{"https://example.com/a", "https://example.com/b"}));
    // A bare fragment gives no URL at all, not the page's own address.
    EXPECT_EQ(older.absoluteURL("#top"), std::nullopt);

    PageSnapshot recorded = older;
    recorded.canonicalHeaders.reset();
    // Once recorded, these replace canonicalHrefs. An element in the body or one with an ignored
    // attribute is no usable declaration, which leaves the third.
    recorded.canonicalLinks = std::vector<CanonicalLink>{
        {.href = "/body", .inBody = true},
        {.href = "/print", .ignoredAttributes = {"media"}},
        {.href = "/cdn-cgi/l/email-protection"},
    };
    EXPECT_TRUE(recorded.canonicalLinkHeaders().empty());
    EXPECT_EQ(recorded.canonicalElementHrefs(),
              (std::vector<std::string>{"/cdn-cgi/l/email-protection"}));

    // A canonical only in the served HTML is followed, e-mail protection never.
    recorded.raw = PageSnapshot::RawHTML{.canonicalHrefs = {"/served"}};
    EXPECT_EQ(recorded.canonicalTargets(),
              (std::vector<std::string>{"https://example.com/cdn-cgi/l/email-protection"}));
    EXPECT_EQ(recorded.allCanonicalTargets(),
              (std::vector<std::string>{"https://example.com/served"}));
    EXPECT_EQ(recorded.raw->canonicalElementHrefs(), (std::vector<std::string>{"/served"}));

    PageSnapshot http = minimalSnapshot();
    http.finalURL = "http://example.com/x";
    http.canonicalHrefs = {"https://example.com/x"};
    // The result is an optional and the next line dereferences it, so the test must stop here if
    // it is absent.
    ASSERT_TRUE(http.httpsCanonicalTarget());
    EXPECT_EQ(http.httpsCanonicalTarget()->target, "https://example.com/x");
}

TEST(PageSnapshot, MetaRefreshRedirectAndItsSource) {
    const MetaRefresh toB{
        .delay = 0, .target = "https://example.com/b", .content = "0; url=/b", .inHead = true};
    const MetaRefresh toC{
        .delay = 3, .target = "https://example.com/c", .content = "3; url=/c", .inHead = true};
    // Without a target this only reloads the page, so it never yields a redirect, whichever
    // version it appears in.
    const MetaRefresh reload{.delay = 30, .content = "30", .inHead = true};
    const MetaRefresh toSelf{
        .delay = 0, .target = "https://example.com/a", .content = "0", .inHead = true};
    using Result = std::optional<MetaRefreshRedirect>;
    struct Case {
        const char* what;
        std::optional<MetaRefresh> analysed;
        // Decides whether raw is set at all. A rendered page whose served HTML had no refresh is a
        // different case from a page that was not rendered.
        bool rendered;
        std::optional<MetaRefresh> served;
        Result expected;
    };
    // When both versions redirect to the same place, the served HTML is named as the source. When
    // they differ, the analysed refresh is returned and the source says the versions disagree. A
    // served reload does not count as a redirect, so toB is then rendered only. A redirect found
    // only in the served HTML is still reported, again as a disagreement.
    const Case cases[] = {
        {"served page", toB, false, std::nullopt,
         MetaRefreshRedirect{toB, EvidenceSource::rawHTML}},
        {"served reload", reload, false, std::nullopt, std::nullopt},
        {"refresh to the page itself", toSelf, false, std::nullopt, std::nullopt},
        {"same in both", toB, true, toB, MetaRefreshRedirect{toB, EvidenceSource::rawHTML}},
        {"different in both", toB, true, toC,
         MetaRefreshRedirect{toB, EvidenceSource::rawVsRendered}},
        {"rendered only", toB, true, reload,
         MetaRefreshRedirect{toB, EvidenceSource::renderedHTML}},
        {"served only", std::nullopt, true, toC,
         MetaRefreshRedirect{toC, EvidenceSource::rawVsRendered}},
        {"neither", reload, true, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        PageSnapshot page = minimalSnapshot();
        page.metaRefresh = c.analysed;
        // For cases that are not rendered, the served column is not used.
        if (c.rendered)
            page.raw = PageSnapshot::RawHTML{.metaRefresh = c.served};
        EXPECT_EQ(page.metaRefreshRedirect(), c.expected) << c.what;
    }
}

TEST(PageSnapshot, MetaRefreshDescriptionsNameBothVersions) {
    PageSnapshot page = minimalSnapshot();
    // With no raw the page's own refresh is the served one, hence the label.
    page.metaRefresh = MetaRefresh{.delay = 30, .content = "30", .inHead = true};
    ASSERT_EQ(page.metaRefreshDescriptions().size(), 1u);
    EXPECT_TRUE(page.metaRefreshDescriptions()[0].starts_with("Served HTML: "));

    // Both versions now hold the same refresh, yet each gets its own line, with the served one
    // first.
    page.raw = PageSnapshot::RawHTML{.metaRefresh = page.metaRefresh};
    const auto lines = page.metaRefreshDescriptions();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("Served HTML: "));
    EXPECT_TRUE(lines[1].starts_with("Rendered: "));
}

TEST(PageSnapshot, DocumentFactsLinesCountLevelOneHeadings) {
    PageSnapshot page = minimalSnapshot();
    EXPECT_TRUE(page.documentFactsLines().empty());
    // The count of empty headings comes from these facts, the total from the headings list. Two of
    // the three headings there have level 1, which gives 1 of 2.
    page.documentFacts = DocumentFacts{.titleCount = 1, .htmlLang = "en", .emptyH1Count = 1};
    page.headings = {
        {.level = 1, .text = ""}, {.level = 2, .text = "b"}, {.level = 1, .text = "c"}};
    const auto lines = page.documentFactsLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().label, "Empty H1");
    EXPECT_EQ(lines.back().value, "1 of 2 <h1> elements");
}

// The views over the HTTP facts read the snapshot's own fields.
TEST(PageSnapshot, StatusRedirectAndResponseViews) {
    // With no response there is no status text to show, so the summary is the recorded error
    // message.
    PageSnapshot failed = pageWithStatus(0);
    failed.fetchError = "Host not found (DNS).";
    EXPECT_EQ(failed.statusSummary(), "Host not found (DNS).");
    EXPECT_EQ(pageWithStatus(404).statusSummary(),
              "404 Not Found \u00B7 Search Console: Not found (404)");

    PageSnapshot redirected = minimalSnapshot();
    // The requested address is http and the final one https. isServedOverHTTP is false below, so
    // an http starting address does not count once the page has moved to https.
    redirected.url = "http://example.com/a";
    redirected.finalURL = "https://example.com/a";
    redirected.redirects = {
        {.url = "http://example.com/a", .statusCode = 301, .target = "https://example.com/a"}};
    EXPECT_EQ(redirected.redirectChainText(),
              "301 http://example.com/a \u2192 https://example.com/a");
    ASSERT_EQ(redirected.resolvedRedirectHops().size(), 1u);
    EXPECT_EQ(redirected.httpToHTTPSRedirectHops().size(), 1u);
    EXPECT_EQ(redirected.redirectPermanence(), "permanent");
    EXPECT_FALSE(redirected.isServedOverHTTP());
    EXPECT_FALSE(redirected.hasTooManyRedirects());
    // Without a redirect there is nothing to call permanent, so the result is absent.
    EXPECT_FALSE(minimalSnapshot().redirectPermanence());

    PageSnapshot plainHTTP = minimalSnapshot();
    plainHTTP.url = plainHTTP.finalURL = "http://example.com/";
    EXPECT_TRUE(plainHTTP.isServedOverHTTP());

    const PageSnapshot complete = completeSnapshot();
    EXPECT_TRUE(complete.responseSizeSummary());
    EXPECT_TRUE(complete.contentEncodingSummary());
    EXPECT_EQ(complete.insecureResourceReferences().size(), 1u);
    EXPECT_TRUE(complete.mixedContentSummary());
    // The caller passes in the time, so a fixed value keeps the outcome independent of when the
    // test runs.
    EXPECT_TRUE(complete.rateLimitSummary(Date{}));
    EXPECT_FALSE(minimalSnapshot().mixedContentSummary());
    EXPECT_FALSE(minimalSnapshot().rateLimitSummary(Date{}));
}

} // namespace
} // namespace vantorel
