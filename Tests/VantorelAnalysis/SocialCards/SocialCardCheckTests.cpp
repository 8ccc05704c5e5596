/*
 * Exercises the judgement of a page's Open Graph and X card tags: whether they are missing or
 * incomplete, whether og:url agrees with the canonical URL, and which evidence backs each problem.
 * Most tests are tables whose rows go through `runCases` to `detailOf`, which builds a check from
 * the tags, the page and its declared canonical, and asks it for one issue code. The evidence test
 * calls the check's methods directly and compares their items as text. The last test covers the
 * helpers that shorten contents and list property names.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceText.h>
#include <VantorelAnalysis/SocialCards/SocialCardCheck.h>

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::itemsText;

const std::string pageURL = "https://shop.example/plants/monstera";

// A nullopt content stands for a tag without a content attribute, an empty string for one whose
// content is empty. Both count as having no content, but the evidence keeps them apart: null
// content and null length against "" and 0.
SocialTag tag(std::string property, std::optional<std::string> content,
              SocialTag::Attribute attribute = SocialTag::Attribute::property) {
    return SocialTag{
        .property = std::move(property), .attribute = attribute, .content = std::move(content)};
}

// The complete Open Graph set of the page.
std::vector<SocialTag> completeOpenGraph() {
    // Fills two lists at once: title, type, image and url are required for Open Graph, while the X
    // fallback needs type, title and description. Dropping og:description therefore breaks only
    // the fallback, and dropping og:image only the Open Graph set.
    return {tag("og:title", "Monstera"), tag("og:type", "product"),
            tag("og:image", "https://shop.example/m.jpg"), tag("og:url", pageURL),
            tag("og:description", "A big-leafed plant")};
}

// The detail of one problem on the served (unrendered) page with the tags.
std::optional<std::string>
detailOf(IssueCode code, std::vector<SocialTag> tags,
         PageSnapshot page = testing::withCanonical(testing::htmlPage(pageURL), pageURL)) {
    // The default page declares its own URL as canonical, so the og:url of the complete set agrees
    // with it. Tests of other canonicals pass their own page.
    const SocialCardCheck check{SocialMetadata{std::move(tags)},
                                DeclaredCanonical::single(page, false), page,
                                EvidenceOrigin::rawHTML};
    const auto problem = check.problem(code);
    // No problem becomes nullopt, which lets a table row state that a code must not be reported.
    if (!problem)
        return std::nullopt;
    return problem->detail;
}

// The complete set with one change.
std::vector<SocialTag> completeWith(std::function<void(std::vector<SocialTag>&)> change) {
    // Each call changes a fresh set, so no row can affect another.
    auto tags = completeOpenGraph();
    change(tags);
    return tags;
}

// Removes every tag of the property, not just the first. For Open Graph the first tag decides, so
// a replacement appended behind a remaining original would have no effect.
void removeProperty(std::vector<SocialTag>& tags, std::string_view property) {
    std::erase_if(tags, [&](const SocialTag& t) { return t.property == property; });
}

// `detail` is the whole expected text, or nullopt where the code must stay silent for these tags.
struct Case {
    std::string name;
    IssueCode code;
    std::vector<SocialTag> tags;
    std::optional<std::string> detail;
};

void runCases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detailOf(c.code, c.tags), c.detail);
        // No other code reports the same problem as missing and incomplete.
        if (c.code == IssueCode::openGraphMissing && c.detail) {
            // Tags that all lack content also lack each required property, so without this rule
            // the same page would be reported under both codes.
            EXPECT_EQ(detailOf(IssueCode::openGraphIncomplete, c.tags), std::nullopt);
        }
    }
}

// One filled og: tag of any property, even og:site_name, is enough to end "missing"; from there on
// the required properties are judged by "incomplete". Content made up of whitespace counts as
// empty.
TEST(SocialCardCheck, OpenGraphMissingAndIncomplete) {
    const auto missing = IssueCode::openGraphMissing;
    const auto incomplete = IssueCode::openGraphIncomplete;
    // The count in the detail is of tags, the list of distinct names. In the row with seven tags
    // og:a occurs twice, so six names remain, of which five are shown and the ellipsis stands for
    // og:f.
    runCases({
        {"no tags", missing, {}, "No Open Graph (og:) meta tags."},
        {"only X tags",
         missing,
         {tag("twitter:card", "summary")},
         "No Open Graph (og:) meta tags."},
        {"two empty titles",
         missing,
         {tag("og:title", ""), tag("og:title", " \n")},
         "2 Open Graph meta tags (og:title), none with content."},
        {"one without content",
         missing,
         {tag("og:image", std::nullopt)},
         "1 Open Graph meta tag (og:image), none with content."},
        {"more than five properties",
         missing,
         {tag("og:a", ""), tag("og:b", ""), tag("og:a", ""), tag("og:c", ""), tag("og:d", ""),
          tag("og:e", ""), tag("og:f", "")},
         "7 Open Graph meta tags (og:a, og:b, og:c, og:d, og:e, \u2026), none with content."},
        {"some content", missing, {tag("og:title", ""), tag("og:site_name", "Shop")}, std::nullopt},

        {"the title only",
         incomplete,
         {tag("og:title", "Monstera")},
         "Missing or empty: og:type, og:image, og:url."},
        {"complete", incomplete, completeOpenGraph(), std::nullopt},
        {"no content at all", incomplete, {tag("og:title", "")}, std::nullopt},
        // The first tag of a property decides.
        {"an empty image before a full one", incomplete, completeWith([](auto& tags) {
             // The full image has to go first; otherwise it would be the first og:image tag and
             // the empty one behind it would not matter.
             removeProperty(tags, "og:image");
             tags.push_back(tag("og:image", ""));
             tags.push_back(tag("og:image", "https://shop.example/m.jpg"));
         }),
         "Missing or empty: og:image. og:image is present, but the first tag has no content."},
        {"two present but blank", incomplete, completeWith([](auto& tags) {
             // og:type is removed and not put back, so it appears among the missing properties but
             // not among those present without content. The names follow the order of the required
             // list, image before url, although og:url is added first.
             removeProperty(tags, "og:image");
             removeProperty(tags, "og:url");
             removeProperty(tags, "og:type");
             tags.push_back(tag("og:url", "  "));
             tags.push_back(tag("og:image", std::nullopt));
         }),
         "Missing or empty: og:type, og:image, og:url. og:image, og:url are present, but the "
         "first tag has no content."},
    });
}

// A missing card is a problem only when the Open Graph fallback is incomplete too. Once a card has
// content, the other code takes over: summary types need a title of their own or from Open Graph,
// app and player need nothing here, and an unknown type is reported even with a title.
TEST(SocialCardCheck, TwitterCards) {
    const auto missing = IssueCode::twitterCardMissing;
    const auto incomplete = IssueCode::twitterCardIncomplete;
    // Starts with a space because it is joined directly to the sentence about the card.
    const std::string fallback = " Open Graph fallback incomplete: ";
    // With several card tags the last one decides, even when it is empty: summary and player
    // before it don't save the page. The type is matched without regard to case, and a quoted
    // unknown type has its whitespace collapsed, so "  photo \n gallery " reads "photo gallery".
    runCases({
        // X falls back to Open Graph.
        {"no card, the fallback complete", missing, completeOpenGraph(), std::nullopt},
        {"no card, no description", missing,
         completeWith([](auto& tags) { removeProperty(tags, "og:description"); }),
         "No twitter:card meta tag." + fallback + "og:description missing or empty."},
        {"an empty card",
         missing,
         {tag("twitter:card", " ", SocialTag::Attribute::name)},
         "The twitter:card meta tag has no content." + fallback +
             "og:type, og:title, og:description missing or empty."},
        // The last card tag is the one X reads.
        {"the last of three empty",
         missing,
         {tag("twitter:card", "summary"), tag("twitter:card", "player"),
          tag("twitter:card", std::nullopt), tag("og:title", "Monstera")},
         "The last of 3 twitter:card meta tags, the one X uses, has no content." + fallback +
             "og:type, og:description missing or empty."},
        {"a card", missing, {tag("twitter:card", "summary")}, std::nullopt},

        {"a summary without a title",
         incomplete,
         {tag("twitter:card", "summary")},
         "twitter:card is summary, but twitter:title (or og:title) has no content."},
        {"an empty X title, no Open Graph title",
         incomplete,
         {tag("twitter:card", "summary"), tag("twitter:title", ""), tag("og:title", " ")},
         "twitter:card is summary, but twitter:title (or og:title) has no content."},
        {"the title from Open Graph",
         incomplete,
         {tag("twitter:card", "Summary_Large_Image"), tag("og:title", "Monstera")},
         std::nullopt},
        {"its own title",
         incomplete,
         {tag("twitter:card", "summary"), tag("twitter:title", "Monstera")},
         std::nullopt},
        {"an app card needs nothing", incomplete, {tag("twitter:card", "app")}, std::nullopt},
        {"a player card needs nothing", incomplete, {tag("twitter:card", "PLAYER")}, std::nullopt},
        {"an undocumented type",
         incomplete,
         {tag("twitter:card", "  photo \n gallery "), tag("twitter:title", "Monstera")},
         "twitter:card is \"photo gallery\", which isn't a card type X documents (summary, "
         "summary_large_image, app, player)."},
        {"no card", incomplete, completeOpenGraph(), std::nullopt},
    });
}

// og:url is trimmed and resolved against the page before the comparison, so " /plants/monstera "
// equals the canonical. A blank or absent og:url is no mismatch; the incomplete code covers it.
TEST(SocialCardCheck, OpenGraphURLAgainstTheCanonical) {
    const auto code = IssueCode::openGraphURLNotCanonical;
    // Leaves og:url as the last tag of the set, which the cut content below relies on when it
    // changes back().
    const auto withURL = [](std::optional<std::string> url) {
        return completeWith([url](auto& tags) {
            removeProperty(tags, "og:url");
            tags.push_back(tag("og:url", url));
        });
    };
    runCases({
        {"the canonical", code, completeOpenGraph(), std::nullopt},
        {"the canonical after resolving", code, withURL(" /plants/monstera "), std::nullopt},
        {"a relative other URL", code, withURL("/plants/monstera?ref=og"),
         "og:url \"/plants/monstera?ref=og\" resolves to "
         "https://shop.example/plants/monstera?ref=og; the canonical URL is " +
             pageURL + "."},
        {"an absolute other URL", code, withURL("HTTPS://Shop.example/plants/fern"),
         "og:url is https://shop.example/plants/fern; the canonical URL is " + pageURL + "."},
        {"blank", code, withURL(" "), std::nullopt},
        {"no og:url", code, completeWith([](auto& tags) { removeProperty(tags, "og:url"); }),
         std::nullopt},
    });

    // A cut content is not compared.
    auto cut = withURL("https://shop.example/plants/fern");
    // A length of 3000 against the 32 characters held marks the content as cut. What is left may
    // be only the start of the URL, so a difference from the canonical would prove nothing.
    cut.back().contentLength = 3000;
    EXPECT_EQ(detailOf(code, cut), std::nullopt);
    // Nor is any without a single canonical.
    EXPECT_EQ(detailOf(code, withURL("/fern"), testing::htmlPage(pageURL)), std::nullopt);
    PageSnapshot two = testing::withCanonical(testing::htmlPage(pageURL), pageURL);
    // The header now names another URL than the canonical already declared on the page, so there
    // is no single canonical to compare with.
    two.canonicalHeaders = {"https://shop.example/plants"};
    EXPECT_EQ(detailOf(code, withURL("/fern"), two), std::nullopt);
    // A canonical from the Link header alone says so.
    PageSnapshot header = testing::htmlPage(pageURL);
    // This page declares its canonical nowhere else, which is why the detail names the header as
    // the source.
    header.canonicalHeaders = {pageURL};
    EXPECT_EQ(detailOf(code, withURL("/fern"), header),
              "og:url \"/fern\" resolves to https://shop.example/fern; the canonical URL is " +
                  pageURL + ". (from the canonical Link header)");
}

TEST(SocialCardCheck, Evidence) {
    // One page and one tag list trigger three problems: an incomplete Open Graph set, an og:url
    // that isn't the canonical, and an unknown card type. The canonical comes from the header
    // alone, so its evidence carries the header's origin instead of that of the HTML.
    PageSnapshot page = testing::htmlPage(pageURL);
    page.canonicalHeaders = {pageURL};
    // Marks the tag list as cut at the per-page limit, which adds the `capped` item to the end of
    // the evidence of each problem compared in full below.
    page.truncated = {Truncation::socialTags};
    std::vector<SocialTag> tags{tag("og:title", ""), tag("og:url", "/fern"),
                                tag("twitter:card", "gallery", SocialTag::Attribute::name),
                                tag("twitter:image", std::nullopt, SocialTag::Attribute::name)};
    // The e and its combining accent form one character, so the length is 10, against 11 code
    // points and 12 bytes in UTF-8.
    tags.push_back(tag("og:site_name", "Cafe\u0301 Verde"));
    tags.push_back(tag("og:description", std::string(2000, 'd')));
    // Only 2000 characters are held, but the evidence must give the original length of 2500.
    tags.back().contentLength = 2500;
    const SocialCardCheck check{SocialMetadata{tags}, DeclaredCanonical::single(page, false), page,
                                EvidenceOrigin::rawHTML};
    // Builds the expected row for one tag, with null for an absent content or length, so that a
    // tag without content differs from an empty one.
    const auto record = [](std::string property, std::string attribute,
                           std::optional<std::string> content, std::optional<std::int64_t> length) {
        return EvidenceRecord{
            {"property", EvidenceScalar::text(std::move(property))},
            {"attribute", EvidenceScalar::text(std::move(attribute))},
            {"content", content ? EvidenceScalar::text(*content) : EvidenceScalar::null()},
            {"content_length", length ? EvidenceScalar::integer(*length) : EvidenceScalar::null()},
        };
    };
    const auto item = [](std::string key, std::string label, EvidenceRole role,
                         EvidenceOrigin origin, EvidenceValue value,
                         std::optional<EvidenceUnit> unit = std::nullopt) {
        return EvidenceItem::make(std::move(key), std::move(label), role, origin, std::move(value),
                                  unit);
    };
    const auto capped =
        item("social_tags_capped",
             "Social tag list reached the per-page limit (served or rendered HTML)",
             EvidenceRole::measured, EvidenceOrigin::rawHTML, EvidenceValue::boolean(true));
    const auto twitterTags = item(
        "twitter_tags", "X card tags on the page", EvidenceRole::observed, EvidenceOrigin::rawHTML,
        EvidenceValue::records({record("twitter:card", "name", "gallery", 7),
                                record("twitter:image", "name", std::nullopt, std::nullopt)}));

    const auto incomplete = check.openGraphIncomplete();
    // Stops the test before an empty optional is dereferenced; the checks after the other calls do
    // the same.
    ASSERT_TRUE(incomplete);
    EXPECT_EQ(itemsText(incomplete->evidence),
              itemsText({
                  item("missing_properties", "Missing or empty", EvidenceRole::observed,
                       EvidenceOrigin::rawHTML,
                       EvidenceValue::textList({"og:title", "og:type", "og:image"})),
                  item("open_graph_tags", "Open Graph tags on the page", EvidenceRole::observed,
                       EvidenceOrigin::rawHTML,
                       EvidenceValue::records(
                           {record("og:title", "property", "", 0),
                            record("og:url", "property", "/fern", 5),
                            // Characters, not bytes or code points.
                            record("og:site_name", "property", "Cafe\u0301 Verde", 10),
                            record("og:description", "property", std::string(2000, 'd'), 2500)})),
                  item("required_properties", "Required for every page (Open Graph protocol)",
                       EvidenceRole::reference, EvidenceOrigin::configuration,
                       EvidenceValue::textList({"og:title", "og:type", "og:image", "og:url"})),
                  capped,
              }));

    const auto notCanonical = check.openGraphURLNotCanonical();
    ASSERT_TRUE(notCanonical);
    EXPECT_EQ(itemsText(notCanonical->evidence),
              itemsText({
                  item("og_url", "og:url as written", EvidenceRole::observed,
                       EvidenceOrigin::rawHTML, EvidenceValue::text("/fern")),
                  item("resolved_og_url", "og:url resolved", EvidenceRole::measured,
                       EvidenceOrigin::rawHTML, EvidenceValue::url("https://shop.example/fern")),
                  // Declared in the header only.
                  item("canonical_url", "Canonical URL", EvidenceRole::reference,
                       EvidenceOrigin::httpHeader, EvidenceValue::url(pageURL)),
                  item("canonical_source", "Canonical declared in", EvidenceRole::reference,
                       EvidenceOrigin::httpHeader, EvidenceValue::textList({"http_header"})),
                  capped,
              }));

    // The list of missing properties is empty although neither twitter:title nor og:title has
    // content: the title rule belongs to the summary types, and "gallery" is not a documented
    // type.
    const auto card = check.twitterCardIncomplete();
    ASSERT_TRUE(card);
    EXPECT_EQ(
        itemsText(card->evidence),
        itemsText({
            item("card_type", "twitter:card (the last one)", EvidenceRole::observed,
                 EvidenceOrigin::rawHTML, EvidenceValue::text("gallery")),
            item("card_type_documented", "Card type documented by X", EvidenceRole::measured,
                 EvidenceOrigin::rawHTML, EvidenceValue::boolean(false)),
            item("missing_properties", "Required and missing (after the Open Graph fallback)",
                 EvidenceRole::observed, EvidenceOrigin::rawHTML, EvidenceValue::textList({})),
            twitterTags,
            capped,
        }));

    // A single blank og:title gives neither a card nor any filled Open Graph tag, so both
    // "missing" problems arise from one check. The blank title also counts as missing in the
    // fallback, which puts all three fallback properties on the list.
    const SocialCardCheck noCard{SocialMetadata{{tag("og:title", "")}}, std::nullopt, page,
                                 EvidenceOrigin::rawHTML};
    const auto missingCard = noCard.twitterCardMissing();
    ASSERT_TRUE(missingCard);
    EXPECT_EQ(
        itemsText(missingCard->evidence),
        itemsText({
            item("twitter_tags", "X card tags on the page", EvidenceRole::observed,
                 EvidenceOrigin::rawHTML, EvidenceValue::records({})),
            item("fallback_missing_properties", "Open Graph fallback missing or empty",
                 EvidenceRole::observed, EvidenceOrigin::rawHTML,
                 EvidenceValue::textList({"og:type", "og:title", "og:description"})),
            item("fallback_properties", "Open Graph properties X falls back to (X Cards markup)",
                 EvidenceRole::reference, EvidenceOrigin::configuration,
                 EvidenceValue::textList({"og:type", "og:title", "og:description"})),
            capped,
        }));
    // Only the second item is compared here. It counts the tags whether or not they have content,
    // so the blank og:title makes it 1.
    const auto missingOpenGraph = noCard.openGraphMissing();
    ASSERT_TRUE(missingOpenGraph);
    EXPECT_EQ(
        itemsText({missingOpenGraph->evidence[1]}),
        itemsText({item("open_graph_tag_count", "Open Graph tags", EvidenceRole::measured,
                        EvidenceOrigin::rawHTML, EvidenceValue::integer(1), EvidenceUnit::items)}));

    // Either version of a rendered page may have been cut.
    const PageSnapshot renderedPage = testing::rendered(page);
    // The page still carries the cut mark, so the capped item comes last again. Its origin covers
    // both versions of the page, while the first item, drawn from the tags, keeps the rendered
    // origin.
    const SocialCardCheck renderedCheck{SocialMetadata{{}}, std::nullopt, renderedPage,
                                        EvidenceOrigin::renderedHTML};
    const auto renderedMissing = renderedCheck.openGraphMissing();
    ASSERT_TRUE(renderedMissing);
    EXPECT_EQ(renderedMissing->evidence.back().origin, EvidenceOrigin::rawVsRendered);
    EXPECT_EQ(renderedMissing->evidence.front().origin, EvidenceOrigin::renderedHTML);
}

TEST(SocialCardCheck, DisplayTexts) {
    // Each run of spaces, tabs and line breaks becomes one space, and the ends are trimmed.
    EXPECT_EQ(socialDisplayText("  a\n\tb  c "), "a b c");
    EXPECT_EQ(socialDisplayText(std::string(120, 'x')), std::string(120, 'x'));
    // The limit is 120 characters including the ellipsis: 120 pass unchanged, while 121 are cut to
    // 119 plus the ellipsis.
    EXPECT_EQ(socialDisplayText(std::string(121, 'x')), std::string(119, 'x') + "\u2026");
    // Each property is named once, at the place where it first occurs.
    EXPECT_EQ(openGraphPropertyList({tag("og:title", ""), tag("og:type", ""), tag("og:title", "")}),
              "og:title, og:type");
}

} // namespace
} // namespace vantorel
