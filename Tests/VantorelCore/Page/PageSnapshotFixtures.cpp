/*
 * Builds the two page snapshots that the page-record tests share, one at each end of the range:
 * required fields alone, and all optional fields set. Both functions build a fresh value on each
 * call, so a test may change its copy freely. The complete snapshot is assembled from a few local
 * records first, some of which go into both the page and its served-HTML record. Tests address its
 * contents by index and compare its JSON with golden files, so its values and list order matter as
 * much as its types.
 */
#include <Tests/VantorelCore/Page/PageSnapshotFixtures.h>

namespace vantorel::testing_fixtures {

PageSnapshot minimalSnapshot() {
    return PageSnapshot::withFinalURL(
        {
            .url = "https://example.com/a",
            .statusCode = 200,
        },
        std::nullopt);
}

// A field added to the page record as optional should be set here as well, or the tests that rely
// on this snapshot for full coverage do not exercise it. Doing so changes the expected key counts
// and the golden files.
PageSnapshot completeSnapshot() {
    // The two tags differ in shape: the first has no contentLength, while the second has 2000
    // characters of content and a recorded length of 2500. The stored-form table takes the second,
    // at index 1, as its full sample, so the order matters.
    const std::vector<SocialTag> socialTags{
        {.property = "og:title", .attribute = SocialTag::Attribute::property, .content = "A"},
        {.property = "twitter:card",
         .attribute = SocialTag::Attribute::name,
         .content = std::string(2000, 'x'),
         .contentLength = 2500},
    };
    // The last three fields are the optional ones. jsonLDCapped is set to false, not left out, so
    // its key is still written; false and absent are different states.
    PageTypeFacts pageTypeFacts{
        .microdataTypes = {"Product"},
        .rdfaTypes = {"Offer"},
        .typesCapped = true,
        .priceMeta = true,
        .addToCartForms = 2,
        .articlePublishedMeta = true,
        .articleElements = 1,
        .articleTime = true,
        .byline = true,
        .questionElements = 3,
        .jsonLDTypes = std::vector<std::string>{"Organization"},
        .jsonLDCapped = false,
        .visibility =
            StructuredDataVisibility{
                .checked = 2,
                .missing = {{.property = "Product.name", .path = "jsonld#1", .value = "Shirt"}}},
    };
    // Used for both the page and its raw record. The target is the absolute form of the /b written
    // in content.
    const MetaRefresh refresh{
        .delay = 5, .target = "https://example.com/b", .content = "5; url=/b", .inHead = true};
    // Also shared with raw. The counts agree with the lists: two titles, one description. The zero
    // for emptyH1Count is a set value, not a missing one.
    const DocumentFacts documentFacts{.titleCount = 2,
                                      .titles = {"A", "B"},
                                      .metaDescriptionCount = 1,
                                      .metaDescriptions = {"D"},
                                      .htmlLang = "en",
                                      .viewportCount = 1,
                                      .viewport = "width=device-width",
                                      .emptyH1Count = 0};
    // The first link leaves its optional details at their defaults; the second sits in the body
    // and carries an ignored attribute together with its value.
    const std::vector<CanonicalLink> canonicalLinks{
        {.href = "/a"},
        {.href = "/en",
         .inBody = true,
         .ignoredAttributes = {"hreflang"},
         .ignoredAttributeValues = std::map<std::string, std::string>{{"hreflang", "en"}}},
    };
    // Two tags with different names, so the stored list covers more than the general robots name.
    const std::vector<RobotsMetaTag> robotsMetaTags{{.name = "robots", .content = "index"},
                                                    {.name = "bingbot", .content = "noarchive"}};

    // Designated initializers must follow the order in which the fields are declared, so a new
    // field goes at its declared place, not at the end. Several entries are targets of JSON
    // pointers in the tests: truncated needs jsonLD at index 1, openGraph needs og:type, and the
    // first link and alternate need a source. Empty values are deliberate parts of the sample: an
    // image alt of "" and an empty socialTags list in raw both count as present. The URLs are
    // consistent, with the one redirect leading from url to finalURL.
    return {
        .url = "https://example.com/a?x=1",
        .finalURL = "https://example.com/a",
        .statusCode = 200,
        .fetchError = "Redirect stopped.",
        .redirects = {{.url = "https://example.com/a?x=1",
                       .statusCode = 301,
                       .target = "https://example.com/a"}},
        .contentType = "text/html",
        .robotsHeaders = {"noarchive"},
        .title = "Title",
        .metaDescription = "Description",
        .robotsMeta = {"index"},
        .canonicalHrefs = {"/a"},
        .openGraph = {{"og:title", "A"}, {"og:type", "product"}},
        .headings = {{.level = 1, .text = "Heading"}, {.level = 2, .text = "Why does it work?"}},
        .images = {{.src = "https://example.com/i.png",
                    .alt = "",
                    .markup = ImageMarkup{.hasSrc = true, .loading = "lazy", .inert = true}}},
        .links = {{.href = "https://example.com/b",
                   .nofollow = true,
                   .source = LinkSource::both,
                   .anchorText = "B",
                   .rel = "nofollow",
                   .title = "Bee"}},
        .hreflang = {{.lang = "de",
                      .href = "https://example.com/de",
                      .writtenHref = "/de",
                      .source = HreflangAlternate::Source::httpLinkHeader}},
        .jsonLD = {R"({"@type":"Organization"})"},
        .truncated = std::vector{Truncation::body, Truncation::jsonLD},
        .renderError = "JavaScript rendering failed.",
        .raw =
            PageSnapshot::RawHTML{
                .title = "Served title",
                .metaDescription = "Served description",
                .robotsMeta = {"noindex"},
                .canonicalHrefs = {"/served"},
                .headings = {{.level = 1, .text = "Served"}},
                .hreflang = {{.lang = "fr", .href = "https://example.com/fr"}},
                .jsonLD = {"{}"},
                .linkCount = 4,
                .textLength = 120,
                .emailProtection = EmailProtectionMarkup{.protectedLinks = 1},
                .canonicalLinks = std::vector<CanonicalLink>{{.href = "/served"}},
                .robotsMetaTags =
                    std::vector<RobotsMetaTag>{{.name = "robots", .content = "noindex"}},
                .metaRefresh = refresh,
                .documentFacts = documentFacts,
                .socialTags = std::vector<SocialTag>{},
                .wordCount = WordCount{20, 0, 0},
            },
        .textLength = 300,
        .renderedURL = "https://example.com/a#/app",
        .emailProtection =
            EmailProtectionMarkup{.protectedLinks = 1, .encodedElements = 2, .decodeScript = true},
        .canonicalLinks = canonicalLinks,
        .canonicalHeaders = std::vector<std::string>{"https://example.com/a"},
        .contentHash = "0123456789abcdef",
        .renderResources =
            std::vector<RenderResource>{
                {"https://example.com/app.js", RenderResource::Kind::script},
                {"https://example.com/api", RenderResource::Kind::fetch}},
        .robotsMetaTags = robotsMetaTags,
        .contentSignalHeader = CapturedHeader{.value = "search=yes, ai-train=no"},
        .transportFailure = TransportFailure::connectionLost,
        .retryAfter = "120",
        .rateLimitRetries =
            RateLimitRetries{.attempts = {{.retryAfter = "1", .waitedSeconds = 1.5}},
                             .stoppedBecause = RateLimitRetries::StopReason::maxRetries},
        .redirectStop = RedirectStop{.reason = RedirectStop::Reason::hopLimit, .limit = 20},
        .metaRefresh = refresh,
        .documentFacts = documentFacts,
        .socialTags = socialTags,
        .wordCount = WordCount{42, 3, 1},
        .responseFacts = ResponseFacts(2048, 5'242'880, false, true,
                                       HeaderByteCount(300, HeaderByteCount::Measurement::measured),
                                       "gzip, deflate", "gzip", BodyDecoding::decoded,
                                       MarkupPositions::unavailable(), 1024),
        .resourceReferences =
            std::vector<ResourceReference>{{.url = "http://example.com/i.png",
                                            .kind = ResourceReference::Kind::image,
                                            .element = "img",
                                            .attribute = "src",
                                            .imageSet = false,
                                            .crossOrigin = true,
                                            .source = LinkSource::raw,
                                            .afterMetaPolicy = true}},
        .upgradeInsecureRequests = UpgradeInsecureRequests::meta,
        .pageTypeFacts = pageTypeFacts,
        .navigationElements =
            std::vector<NavigationElement>{{.kind = NavigationElement::Kind::hashRoute,
                                            .element = "a",
                                            .attribute = "href",
                                            .value = "#/shop",
                                            .target = "https://example.com/a#/shop",
                                            .route = "#/shop",
                                            .source = LinkSource::rendered}},
        .pageHygiene =
            PageHygieneFacts{
                .relPagination = {{.rel = "next", .href = "https://example.com/a?page=2"}},
                .loadMoreControls = {{.element = "button",
                                      .text = "Load more",
                                      .phrase = "load more"}},
                .httpFrames = {{.url = "http://example.com/frame", .element = "iframe"}}},
        .httpSubresources = std::vector<HTTPSubresource>{{.url = "http://example.com/v.mp4",
                                                          .kind = HTTPSubresource::Kind::video,
                                                          .element = "video",
                                                          .attribute = "src",
                                                          .crossOrigin = false,
                                                          .afterMetaPolicy = true}},
    };
}

} // namespace vantorel::testing_fixtures
