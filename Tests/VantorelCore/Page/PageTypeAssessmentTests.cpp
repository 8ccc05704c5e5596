/*
 * Checks how a page gets suggested structured data types. PageTypeAssessment::assess gathers
 * signals from the final URL's path, the Open Graph type, the recorded facts, the links, the title
 * and the headings, and returns each type it finds enough support for, together with those
 * signals. Expected results are compared as vectors, so the order of suggestions and of signals is
 * part of what is fixed here. The last test covers isDeclared, which tells whether types a page
 * already declares satisfy a suggestion.
 */
#include <VantorelCore/Page/PageTypeAssessment.h>
#include <VantorelCore/Page/SuggestedType.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Signal = PageTypeAssessment::Signal;

// The path is appended to the host as it is, so it must begin with a slash. Left out, facts are
// present with their default values, which is not the same as absent.
PageSnapshot page(std::string_view path, PageTypeFacts facts = {}) {
    const std::string url = "https://shop.example" + std::string(path);
    return {.url = url, .finalURL = url, .statusCode = 200, .pageTypeFacts = facts};
}

// Works on its own copy, so the snapshot passed in by a caller stays unchanged.
PageSnapshot withOpenGraphType(PageSnapshot snapshot, std::string type) {
    snapshot.openGraph["og:type"] = std::move(type);
    return snapshot;
}

const PageTypeFacts priced{.priceMeta = true};

TEST(PageTypeAssessment, NeedsFactsAndAPathBelowTheRoot) {
    // The helper always records facts, so they have to be removed here. The product path alone
    // then leads to no suggestion.
    PageSnapshot withoutFacts = page("/product/x");
    withoutFacts.pageTypeFacts.reset();
    EXPECT_TRUE(PageTypeAssessment::assess(withoutFacts).empty());

    // Type, price and cart form all speak for a product, yet the root path rules out every
    // suggestion.
    const PageSnapshot root =
        withOpenGraphType(page("/", {.priceMeta = true, .addToCartForms = 1}), "product");
    EXPECT_TRUE(PageTypeAssessment::assess(root).empty());

    // url still holds a valid product address. The empty result shows that the assessment reads
    // finalURL.
    PageSnapshot unparsable = page("/product/x", priced);
    unparsable.finalURL = "not a url";
    EXPECT_TRUE(PageTypeAssessment::assess(unparsable).empty());
}

TEST(PageTypeAssessment, ProductPages) {
    // The spaces and the capital letter check that the type is trimmed and compared without regard
    // to case.
    const auto product = withOpenGraphType(page("/product/blue-shirt", priced), " Product ");
    EXPECT_EQ(PageTypeAssessment::assess(product),
              (std::vector<PageTypeAssessment>{
                  {SuggestedType::product,
                   {Signal::ogTypeProduct, Signal::priceMeta, Signal::urlPathProduct}}}));

    // The parent "products" keeps a collection path from being a category.
    const auto nested = page("/collections/summer/products/blue-shirt", priced);
    EXPECT_EQ(PageTypeAssessment::assess(nested),
              (std::vector<PageTypeAssessment>{
                  {SuggestedType::product, {Signal::priceMeta, Signal::urlPathProduct}}}));

    // A listing page gets no product or article suggestion.
    const auto listing = withOpenGraphType(page("/products", priced), "product");
    EXPECT_TRUE(PageTypeAssessment::assess(listing).empty());

    // Two signals without an Open Graph type or a price are not enough.
    const auto cartOnly = page("/product/x", {.addToCartForms = 1});
    EXPECT_TRUE(PageTypeAssessment::assess(cartOnly).empty());
}

TEST(PageTypeAssessment, ArticlePages) {
    // Becomes three signals with the Open Graph type and the blog path added below. Three are
    // still not enough, because none of them gives a date.
    const PageTypeFacts threeSignals{.byline = true};
    const auto withoutDate = withOpenGraphType(page("/blog/x", threeSignals), "article");
    EXPECT_TRUE(PageTypeAssessment::assess(withoutDate).empty());

    const auto dated = withOpenGraphType(
        page("/blog/x", {.articlePublishedMeta = true, .byline = true}), "article");
    EXPECT_EQ(
        PageTypeAssessment::assess(dated),
        (std::vector<PageTypeAssessment>{{SuggestedType::article,
                                          {Signal::ogTypeArticle, Signal::articlePublishedMeta,
                                           Signal::byline, Signal::urlPathArticle}}}));

    // A time inside an article counts only with exactly one article element.
    const auto twoArticles =
        page("/news/x", {.articleElements = 2, .articleTime = true, .byline = true});
    EXPECT_TRUE(PageTypeAssessment::assess(twoArticles).empty());
    const auto oneArticle =
        page("/news/x", {.articleElements = 1, .articleTime = true, .byline = true});
    EXPECT_EQ(PageTypeAssessment::assess(oneArticle),
              (std::vector<PageTypeAssessment>{{SuggestedType::article,
                                                {Signal::singleArticleElement, Signal::articleTime,
                                                 Signal::byline, Signal::urlPathArticle}}}));

    // A section name must be followed by another segment. On its own it is the section's listing,
    // not an article.
    EXPECT_FALSE(PageTypeAssessment::hasArticleSection({"blog"}));
    EXPECT_TRUE(PageTypeAssessment::hasArticleSection({"blog", "x"}));
}

// Adds to the links already there, so calls can be chained to mix sources on one page. Without a
// source argument the links have none recorded.
PageSnapshot linkingTo(PageSnapshot snapshot, const std::vector<std::string>& paths,
                       std::optional<LinkSource> source = std::nullopt) {
    for (const auto& path : paths)
        snapshot.links.push_back({.href = "https://shop.example" + path, .source = source});
    return snapshot;
}

TEST(PageTypeAssessment, ItemListPages) {
    const std::vector<std::string> sevenProducts{"/product/a", "/product/b", "/product/c",
                                                 "/product/d", "/product/e", "/product/f",
                                                 "/product/g"};
    const auto category = linkingTo(page("/category/shoes", {.addToCartForms = 3}), sevenProducts);
    EXPECT_EQ(PageTypeAssessment::productLinkCount(category), 7);
    EXPECT_EQ(PageTypeAssessment::assess(category),
              (std::vector<PageTypeAssessment>{{SuggestedType::itemList,
                                                {Signal::urlPathCategory, Signal::productLinks,
                                                 Signal::severalAddToCartForms}}}));

    // Five links to one path count as one product. The category path and the three cart forms are
    // unchanged, so the missing product links alone remove the suggestion.
    const auto samePath = linkingTo(page("/category/shoes", {.addToCartForms = 3}),
                                    std::vector<std::string>(5, "/product/a"));
    EXPECT_EQ(PageTypeAssessment::productLinkCount(samePath), 1);
    EXPECT_TRUE(PageTypeAssessment::assess(samePath).empty());
}

TEST(PageTypeAssessment, ProductLinksCountOnlySameHostProductPathsVisitorsSee) {
    PageSnapshot snapshot = page("/category/shoes");
    snapshot = linkingTo(snapshot, {"/product/a", "/product/b"});
    snapshot = linkingTo(snapshot, {"/product/c"}, LinkSource::rendered);
    snapshot = linkingTo(snapshot, {"/product/d"}, LinkSource::both);
    // A link found only in the served HTML is not on the page a visitor sees, so it is left out.
    // Links from the rendered document, from both, or without a source count.
    snapshot = linkingTo(snapshot, {"/product/raw-only"}, LinkSource::raw);
    // Only the last of these counts. The first names no item, the second is not a product path,
    // and letter case does not matter.
    snapshot = linkingTo(snapshot, {"/product", "/shoes/a", "/PRODUCT/e"});
    snapshot.links.push_back({.href = "https://other.example/product/x"});
    // Hosts are compared without regard to case, so this is f. The relative link after it is not
    // an absolute URL and is not counted.
    snapshot.links.push_back({.href = "https://SHOP.example/product/f"});
    snapshot.links.push_back({.href = "/product/relative"});
    snapshot.links.push_back({.href = snapshot.finalURL});
    // a, b, c, d, e and f
    EXPECT_EQ(PageTypeAssessment::productLinkCount(snapshot), 6);
}

TEST(PageTypeAssessment, FAQPages) {
    PageSnapshot faq = page("/product/x", {.priceMeta = true, .questionElements = 1});
    faq.title = "H\u00E4ufig gestellte Fragen";
    // Three question headings against one question element give a count of 3. The FAQ suggestion
    // joins the product one and does not replace it.
    faq.headings = {{.level = 2, .text = "Is it washable?"},
                    {.level = 3, .text = "Does it shrink?"},
                    {.level = 2, .text = "Can I return it?"}};
    EXPECT_EQ(PageTypeAssessment::assess(faq),
              (std::vector<PageTypeAssessment>{
                  {SuggestedType::product, {Signal::priceMeta, Signal::urlPathProduct}},
                  {SuggestedType::faqPage, {Signal::faqName, Signal::questions}}}));

    // The larger of the two counts, not their sum.
    PageSnapshot few = page("/faq", {.questionElements = 2});
    // Only two of these count: a repeated text counts once, and a level-1 heading not at all.
    // Either rule missing would give 3, and adding the two question elements would give 4.
    few.headings = {{.level = 2, .text = "Is it washable?"},
                    {.level = 2, .text = "Is it washable?"},
                    {.level = 3, .text = "Does it shrink?"},
                    {.level = 1, .text = "Why is it so?"}};
    EXPECT_EQ(PageTypeAssessment::questionCount(few, *few.pageTypeFacts), 2);
    EXPECT_TRUE(PageTypeAssessment::assess(few).empty());
    // Three questions are enough where two were not, with the headings unchanged.
    few.pageTypeFacts->questionElements = 3;
    EXPECT_EQ(PageTypeAssessment::assess(few),
              (std::vector<PageTypeAssessment>{
                  {SuggestedType::faqPage, {Signal::faqName, Signal::questions}}}));
}

TEST(PageTypeAssessment, FAQNames) {
    const auto named = [](std::string_view path, std::optional<std::string> title,
                          std::vector<PageSnapshot::Heading> headings = {}) {
        PageSnapshot snapshot = page(path);
        snapshot.title = std::move(title);
        snapshot.headings = std::move(headings);
        // The parsed URL is dereferenced without a check, so the paths given to this helper must
        // form a valid address.
        const auto url = URL::parse(snapshot.finalURL);
        return PageTypeAssessment::hasFAQName(snapshot, PageTypeAssessment::pathSegments(*url));
    };
    EXPECT_TRUE(named("/help/FAQs", std::nullopt));
    EXPECT_TRUE(named("/frequently-asked-questions", std::nullopt));
    EXPECT_TRUE(named("/help", "FAQs & Help"));
    // The name must stand as a whole word, so a longer word that starts with the same letters does
    // not match.
    EXPECT_FALSE(named("/help", "Faqing"));
    EXPECT_TRUE(named("/help", "Help (FAQ)"));
    EXPECT_TRUE(named("/help", "Foire aux questions"));
    EXPECT_TRUE(named("/help", "Ha\u0308ufige Fragen")) << "a decomposed umlaut still matches";
    EXPECT_TRUE(named("/help", std::nullopt, {{.level = 1, .text = "Preguntas frecuentes"}}));
    EXPECT_FALSE(named("/help", std::nullopt, {{.level = 2, .text = "FAQ"}}))
        << "only level-1 headings count";
    EXPECT_FALSE(named("/faq/shipping", std::nullopt)) << "the slug must be the last segment";
}

TEST(SuggestedType, DeclaredTypesSatisfyingASuggestion) {
    // schema.org defines BreadcrumbList as a kind of ItemList, but it describes navigation and
    // must not satisfy the suggestion. One fitting type among several is enough, as OfferCatalog
    // shows.
    EXPECT_FALSE(isDeclared(SuggestedType::itemList, {"BreadcrumbList"}));
    EXPECT_TRUE(isDeclared(SuggestedType::itemList, {"ItemList"}));
    EXPECT_TRUE(isDeclared(SuggestedType::itemList, {"BreadcrumbList", "OfferCatalog"}));
    EXPECT_TRUE(isDeclared(SuggestedType::faqPage, {"QAPage"}));
    EXPECT_TRUE(isDeclared(SuggestedType::product, {"IndividualProduct"}));
    EXPECT_TRUE(isDeclared(SuggestedType::article, {"NewsArticle"}));
    EXPECT_FALSE(isDeclared(SuggestedType::article, {"WebPage", "Organization"}));
    EXPECT_FALSE(isDeclared(SuggestedType::product, {}));
    EXPECT_EQ(rawValue(SuggestedType::faqPage), "FAQPage");
    // Reading a raw value is case-sensitive: only the exact spelling FAQPage maps back to the
    // type.
    EXPECT_FALSE(fromRawValue<SuggestedType>("FaqPage"));
    EXPECT_EQ(rawValue(Signal::severalAddToCartForms), "several_add_to_cart_forms");
    EXPECT_EQ(PageTypeAssessment::ruleID, "vantorel-page-type-1");
}

} // namespace
} // namespace vantorel
