#pragma once

// The rule set "vantorel-page-type-1": from a page's page-type evidence, its
// URL, Open Graph type, title, headings and links, which schema.org type the
// page looks like it should declare, with the signals that led there.

#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Page/SuggestedType.h>
#include <VantorelCore/Support/RawValueEnum.h>
#include <VantorelCore/URL/URL.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct PageTypeAssessment {
    enum class Signal {
        // product
        ogTypeProduct,
        priceMeta,
        addToCartForm,
        urlPathProduct,
        // article
        ogTypeArticle,
        articlePublishedMeta,
        articleTime,
        singleArticleElement,
        byline,
        urlPathArticle,
        // item list
        urlPathCategory,
        productLinks,
        severalAddToCartForms,
        // FAQ page
        faqName,
        questions,
    };

    SuggestedType type = SuggestedType::product;
    std::vector<Signal> signals; // in the order the rules add them

    static constexpr std::string_view ruleID = "vantorel-page-type-1";

    // Compared with whole lower-cased path segments or words.
    static constexpr std::array<std::string_view, 8> productWords{
        "product", "products", "produkt",  "produkte",
        "produit", "produits", "producto", "productos"};
    static constexpr std::array<std::string_view, 9> categoryWords{
        "category",  "categories", "product-category", "collection", "collections",
        "kategorie", "kategorien", "categorie",        "categoria"};
    static constexpr std::array<std::string_view, 10> articleWords{
        "blog", "blogs", "news",     "article", "articles",
        "post", "posts", "magazine", "magazin", "artikel"};
    static constexpr std::array<std::string_view, 3> faqSlugs{"faq", "faqs",
                                                              "frequently-asked-questions"};
    static constexpr std::array<std::string_view, 7> faqPhrases{
        "frequently asked questions", "häufig gestellte fragen", "häufige fragen",
        "foire aux questions",        "questions fréquentes",    "preguntas frecuentes",
        "domande frequenti"};

    // At most two: a product, article or item-list suggestion, then an FAQ page.
    static std::vector<PageTypeAssessment> assess(const PageSnapshot& page);

    // The lower-cased, percent-decoded, non-empty path segments of a URL.
    static std::vector<std::string> pathSegments(const URL& url);
    // Some segment other than the last is an article word.
    static bool hasArticleSection(const std::vector<std::string>& segments);
    // Distinct same-host paths linked from the page that sit under a product word.
    static std::int64_t productLinkCount(const PageSnapshot& page);
    // An FAQ slug as the last segment, or an FAQ phrase or word in the title
    // or a level-1 heading.
    static bool hasFAQName(const PageSnapshot& page, const std::vector<std::string>& segments);
    // The larger of the distinct question headings (levels 2 to 6) and the
    // facts' question elements.
    static std::int64_t questionCount(const PageSnapshot& page, const PageTypeFacts& facts);

    bool operator==(const PageTypeAssessment&) const = default;
};

template <>
struct EnumTable<PageTypeAssessment::Signal> {
    using Signal = PageTypeAssessment::Signal;
    static constexpr std::array entries{
        EnumEntry{Signal::ogTypeProduct, "og_type_product"},
        EnumEntry{Signal::priceMeta, "price_meta"},
        EnumEntry{Signal::addToCartForm, "add_to_cart_form"},
        EnumEntry{Signal::urlPathProduct, "url_path_product"},
        EnumEntry{Signal::ogTypeArticle, "og_type_article"},
        EnumEntry{Signal::articlePublishedMeta, "article_published_meta"},
        EnumEntry{Signal::articleTime, "article_time"},
        EnumEntry{Signal::singleArticleElement, "single_article_element"},
        EnumEntry{Signal::byline, "byline"},
        EnumEntry{Signal::urlPathArticle, "url_path_article"},
        EnumEntry{Signal::urlPathCategory, "url_path_category"},
        EnumEntry{Signal::productLinks, "product_links"},
        EnumEntry{Signal::severalAddToCartForms, "several_add_to_cart_forms"},
        EnumEntry{Signal::faqName, "faq_name"},
        EnumEntry{Signal::questions, "questions"},
    };
};

} // namespace vantorel
