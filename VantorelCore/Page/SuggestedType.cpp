#include <VantorelCore/Page/SuggestedType.h>

namespace vantorel {

const SchemaOrg::TypeNameSet& satisfyingTypes(SuggestedType type) {
    static const SchemaOrg::TypeNameSet product{"Product",
                                                "ProductGroup",
                                                "SoftwareApplication",
                                                "Book",
                                                "Event",
                                                "Course",
                                                "Service",
                                                "Movie",
                                                "Recipe",
                                                "LodgingBusiness",
                                                "Vehicle",
                                                "MenuItem",
                                                "Trip"};
    static const SchemaOrg::TypeNameSet article{
        "Article", "Recipe", "Review",  "HowTo",       "Product",        "Event", "JobPosting",
        "QAPage",  "Course", "Dataset", "VideoObject", "PodcastEpisode", "Book",  "Movie"};
    static const SchemaOrg::TypeNameSet itemList{"ItemList", "ProductCollection", "DataFeed"};
    static const SchemaOrg::TypeNameSet faqPage{"FAQPage", "QAPage"};
    switch (type) {
    case SuggestedType::product:
        return product;
    case SuggestedType::article:
        return article;
    case SuggestedType::itemList:
        return itemList;
    case SuggestedType::faqPage:
        return faqPage;
    }
    return product;
}

const SchemaOrg::TypeNameSet& excludedListTypes() {
    static const SchemaOrg::TypeNameSet types{"BreadcrumbList", "HowToSection", "HowToStep"};
    return types;
}

bool satisfies(SuggestedType type, std::string_view declaredType) {
    if (type == SuggestedType::itemList && excludedListTypes().contains(declaredType))
        return false;
    return SchemaOrg::isType(declaredType, satisfyingTypes(type));
}

bool isDeclared(SuggestedType type, const std::vector<std::string>& declaredTypes) {
    for (const auto& name : declaredTypes) {
        if (satisfies(type, name))
            return true;
    }
    return false;
}

} // namespace vantorel
