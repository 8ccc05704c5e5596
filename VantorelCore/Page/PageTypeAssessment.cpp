/*
 * Suggests schema.org types for a page by collecting signals and testing them against thresholds.
 * The entry point is assess, which needs page-type facts and a final URL that parses and has a
 * path. It tries product, then article, then item list, and accepts at most one of them; the FAQ
 * test runs apart from these and can add a second suggestion. The word lists are lower case and
 * compared exactly, so path segments, host names, titles and headings are lower-cased before they
 * are compared. Nothing is kept between calls.
 */
#include <VantorelCore/Page/PageTypeAssessment.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/SplitText.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/URL/URL.h>

#include <algorithm>
#include <set>

namespace vantorel {

namespace {

using Signal = PageTypeAssessment::Signal;

// Matches the whole word and its case, so callers pass lower-cased text. N is deduced, which lets
// word lists of different lengths share this function.
template <std::size_t N>
bool isOneOf(std::string_view word, const std::array<std::string_view, N>& words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool contains(const std::vector<Signal>& signals, Signal signal) {
    return std::find(signals.begin(), signals.end(), signal) != signals.end();
}

// Lower-cased and composed, so that a decomposed "ä" still matches the phrases.
std::string comparable(std::string_view text) {
    return Text::nfc(Text::lowercased(text));
}

// Splits at every character that is not a letter.
bool hasFAQWord(std::string_view text) {
    bool found = false;
    std::string word;
    // Tests the finished word and then clears it, so that letters on both sides of a separator
    // never join up.
    const auto endWord = [&] {
        if (word == "faq" || word == "faqs")
            found = true;
        word.clear();
    };
    Text::forEachGrapheme(text, [&](std::string_view character) {
        std::size_t offset = 0;
        // The first code point decides for the whole character, so a letter followed by combining
        // marks still counts as a letter. Digits and punctuation end the word: "faq2" and "faq:"
        // both match, "faqbook" does not.
        const auto first = Text::nextCodePoint(character, offset);
        if (first && Text::isAlphabetic(*first))
            word += character;
        else
            endWord();
        return !found;
    });
    // A word at the very end has no separator after it; without this call "read our faq" would be
    // missed.
    endWord();
    return found;
}

// Trims and lower-cases, so " Article " compares equal to "article". No og:type gives nullopt,
// which equals none of the names it is compared with.
std::optional<std::string> openGraphType(const PageSnapshot& page) {
    const auto it = page.openGraph.find("og:type");
    if (it == page.openGraph.end())
        return std::nullopt;
    return Text::lowercased(Text::trimWhitespaceAndNewlines(it->second));
}

} // namespace

std::vector<std::string> PageTypeAssessment::pathSegments(const URL& url) {
    // Kept in a named variable because the split pieces are views into it. "/Shop//Products/"
    // gives "shop" and "products".
    const std::string path = url.decodedPath();
    std::vector<std::string> segments;
    for (const std::string_view segment : splitDroppingEmpty(path, '/'))
        segments.push_back(Text::lowercased(segment));
    return segments;
}

bool PageTypeAssessment::hasArticleSection(const std::vector<std::string>& segments) {
    // Also keeps end() - 1 below valid for an empty list. The last segment is left out, so
    // "/blog/my-post" has an article section and "/blog" does not.
    if (segments.size() < 2)
        return false;
    return std::any_of(segments.begin(), segments.end() - 1,
                       [](const std::string& segment) { return isOneOf(segment, articleWords); });
}

std::int64_t PageTypeAssessment::productLinkCount(const PageSnapshot& page) {
    const auto pageURL = URL::parse(page.finalURL);
    if (!pageURL || !pageURL->host() || pageURL->host()->empty())
        return 0;
    const std::string host = Text::lowercased(*pageURL->host());

    // A set of paths, so a product linked from both its picture and its name counts once.
    std::set<std::string> paths;
    for (const auto& link : page.links) {
        // Links only in the served HTML of a rendered page are not what visitors see.
        if (link.source == LinkSource::raw || link.href == page.finalURL)
            continue;
        const auto linkURL = URL::parse(link.href);
        // Hosts must be equal apart from case; a subdomain counts as another host.
        if (!linkURL || !linkURL->host() || linkURL->host()->empty() ||
            Text::lowercased(*linkURL->host()) != host)
            continue;
        const auto segments = pathSegments(*linkURL);
        // The size test comes first because the index would wrap below zero otherwise.
        // "/products/boot" counts; "/products" and "/products/shoes/boot" do not.
        if (segments.size() < 2 || !isOneOf(segments[segments.size() - 2], productWords))
            continue;
        paths.insert(linkURL->decodedPath());
    }
    return static_cast<std::int64_t>(paths.size());
}

bool PageTypeAssessment::hasFAQName(const PageSnapshot& page,
                                    const std::vector<std::string>& segments) {
    if (!segments.empty() && isOneOf(segments.back(), faqSlugs))
        return true;
    std::vector<std::string_view> texts;
    if (page.title)
        texts.push_back(*page.title);
    for (const auto& heading : page.headings) {
        if (heading.level == 1)
            texts.push_back(heading.text);
    }
    for (const auto text : texts) {
        const std::string lowered = comparable(text);
        // Phrases may appear anywhere in the text, but the short word "faq" is left to hasFAQWord,
        // which needs it to stand alone.
        for (const auto phrase : faqPhrases) {
            if (lowered.find(phrase) != std::string::npos)
                return true;
        }
        if (hasFAQWord(lowered))
            return true;
    }
    return false;
}

std::int64_t PageTypeAssessment::questionCount(const PageSnapshot& page,
                                               const PageTypeFacts& facts) {
    std::set<std::string_view> questions;
    for (const auto& heading : page.headings) {
        if (heading.level >= 2 && heading.level <= 6 &&
            PageTypeFacts::looksLikeQuestion(heading.text))
            questions.insert(heading.text);
    }
    // Takes the larger count, not the sum, since one question may appear in both. Four headings
    // with one repeated and two question elements give max(3, 2) = 3.
    return std::max(static_cast<std::int64_t>(questions.size()), facts.questionElements);
}

std::vector<PageTypeAssessment> PageTypeAssessment::assess(const PageSnapshot& page) {
    if (!page.pageTypeFacts)
        return {};
    const PageTypeFacts& facts = *page.pageTypeFacts;
    const auto url = URL::parse(page.finalURL);
    if (!url)
        return {};
    const std::vector<std::string> segments = pathSegments(*url);
    if (segments.empty()) // the site root
        return {};

    const auto ogType = openGraphType(page);
    const std::size_t n = segments.size();
    const bool parentIsProductWord = n >= 2 && isOneOf(segments[n - 2], productWords);
    // A product word just above the last segment wins over a category word: "/collections/shoes"
    // is a category path, "/collections/shoes/products/boot" is not.
    const bool categoryPath =
        std::any_of(segments.begin(), segments.end(),
                    [](const std::string& segment) { return isOneOf(segment, categoryWords); }) &&
        !parentIsProductWord;
    const bool listingPage = categoryPath || (n == 1 && isOneOf(segments[0], productWords));

    std::vector<PageTypeAssessment> result;

    std::vector<Signal> product;
    if (ogType == "product" || ogType == "og:product" || ogType == "product.item")
        product.push_back(Signal::ogTypeProduct);
    if (facts.priceMeta)
        product.push_back(Signal::priceMeta);
    if (facts.addToCartForms >= 1)
        product.push_back(Signal::addToCartForm);
    if (parentIsProductWord)
        product.push_back(Signal::urlPathProduct);
    // Needs two signals, one of them from the page's metadata. A cart form on a product path alone
    // is not enough, since neither is metadata.
    if (!listingPage && product.size() >= 2 &&
        (contains(product, Signal::ogTypeProduct) || contains(product, Signal::priceMeta)))
        result.push_back({SuggestedType::product, std::move(product)});

    std::vector<Signal> article;
    if (ogType == "article")
        article.push_back(Signal::ogTypeArticle);
    if (facts.articlePublishedMeta)
        article.push_back(Signal::articlePublishedMeta);
    // A time inside an article counts only on a page with exactly one article.
    if (facts.articleElements == 1) {
        article.push_back(Signal::singleArticleElement);
        if (facts.articleTime)
            article.push_back(Signal::articleTime);
    }
    if (facts.byline)
        article.push_back(Signal::byline);
    if (hasArticleSection(segments))
        article.push_back(Signal::urlPathArticle);
    // Needs three signals, including a publication date or a time. A single article element with a
    // time and a byline passes; the same without the time does not.
    if (result.empty() && !listingPage && article.size() >= 3 &&
        (contains(article, Signal::articlePublishedMeta) || contains(article, Signal::articleTime)))
        result.push_back({SuggestedType::article, std::move(article)});

    if (result.empty()) {
        std::vector<Signal> itemList;
        if (categoryPath)
            itemList.push_back(Signal::urlPathCategory);
        // Five distinct product paths are the least that count. The links are examined only if no
        // product or article was accepted.
        if (productLinkCount(page) > 4)
            itemList.push_back(Signal::productLinks);
        if (facts.addToCartForms >= 3)
            itemList.push_back(Signal::severalAddToCartForms);
        // Product links are a must, backed by a category path or at least three cart forms.
        if (contains(itemList, Signal::productLinks) && itemList.size() >= 2)
            result.push_back({SuggestedType::itemList, std::move(itemList)});
    }

    // Does not look at result, so a product page with an FAQ name and three questions gets both
    // suggestions.
    if (hasFAQName(page, segments) && questionCount(page, facts) >= 3)
        result.push_back({SuggestedType::faqPage, {Signal::faqName, Signal::questions}});
    return result;
}

} // namespace vantorel
