#include <VantorelCore/StructuredData/RichResultRequirements.h>
#include <VantorelCore/Text/Numbers.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace vantorel::GoogleStructuredData {

namespace {

using Entity = StructuredDataDocument::Entity;
using Node = StructuredDataDocument::Node;

bool isUsable(const Entity& entity) {
    return entity.isSchemaOrg && !entity.isUnresolved;
}

std::vector<const Entity*> usableEntities(const Entity& entity, std::string_view property) {
    std::vector<const Entity*> usable;
    for (const Entity* linked : entity.linkedEntities(property)) {
        if (isUsable(*linked))
            usable.push_back(linked);
    }
    return usable;
}

bool isA(const Entity& entity, const char* type) {
    return entity.isType({type});
}

// A breadcrumb position: the first value, when it is text that reads whole as
// a floating-point number as the C library reads one (decimal, exponent,
// hexadecimal, infinity and not-a-number forms; no white space).
std::optional<double> listItemPosition(const Entity& item) {
    const auto found = item.properties.find("position");
    if (found == item.properties.end() || found->second.empty())
        return std::nullopt;
    const auto* text = std::get_if<std::string>(&found->second.front());
    if (!text)
        return std::nullopt;
    return Text::parseDoubleAnyForm(*text);
}

class RequiredContext {
public:
    explicit RequiredContext(const StructuredDataDocument& document) {
        for (const Entity& entity : document.entities()) {
            for (const char* property : {"review", "reviews", "aggregateRating"}) {
                for (const Entity* linked : entity.linkedEntities(property))
                    m_ratingValues.insert(linked);
            }
            for (const Entity* linked : entity.linkedEntities("itemReviewed"))
                m_reviewedItems.insert(linked);
            if (entity.hasProperty("mainEntityOfPage"))
                m_anyMainEntityOfPage = true;
        }
    }

    std::vector<Missing> run(const StructuredDataDocument& document) {
        for (const Node& node : document.nodes())
            checkNode(node);
        return std::move(m_missing);
    }

private:
    // True the first time this rule group meets this entity.
    bool firstVisit(std::string_view label, const Entity& entity) {
        std::string key(label);
        key += ' ';
        key += std::to_string(entity.identity);
        return m_visited.insert(std::move(key)).second;
    }

    void report(std::string property, const Entity& entity, RichResult feature) {
        m_missing.push_back({std::move(property), entity.path, documentation(feature)});
    }

    void require(const Entity& entity, std::string_view type,
                 std::initializer_list<std::string_view> alternatives, RichResult feature) {
        for (std::string_view name : alternatives) {
            if (entity.hasProperty(name))
                return;
        }
        std::string property(type);
        property += '.';
        bool first = true;
        for (std::string_view name : alternatives) {
            if (!first)
                property += '|';
            property += name;
            first = false;
        }
        report(std::move(property), entity, feature);
    }

    void checkNode(const Node& node) {
        if (!node.entity || !node.entity->isSchemaOrg || node.isReference())
            return;
        const Entity& entity = *node.entity;
        bool main = false;
        bool breadcrumb = false;
        bool video = false;
        if (!node.property || *node.property == "mainEntity") {
            main = breadcrumb = video = true;
        } else if (*node.property == "breadcrumb") {
            breadcrumb = true;
        } else if (*node.property == "video") {
            video = true;
        } else {
            // Nested objects are reached only through the rules' own links.
            return;
        }
        auto flag = [](bool value) { return value ? "true" : "false"; };
        const std::string roles =
            std::string("node ") + flag(main) + " " + flag(breadcrumb) + " " + flag(video);
        if (!firstVisit(roles, entity))
            return;

        if (breadcrumb && entity.declaresType("BreadcrumbList") && firstVisit("breadcrumb", entity))
            checkBreadcrumbList(entity);
        if (video && entity.declaresType("VideoObject") && firstVisit("video", entity)) {
            require(entity, "VideoObject", {"name"}, RichResult::video);
            require(entity, "VideoObject", {"thumbnailUrl"}, RichResult::video);
            require(entity, "VideoObject", {"uploadDate"}, RichResult::video);
        }
        if (main && firstVisit("main", entity))
            checkMainEntity(entity);
    }

    void checkMainEntity(const Entity& entity) {
        if (entity.declaresType("Product"))
            checkProduct(entity);
        if (isA(entity, "Event"))
            checkEvent(entity);
        if (entity.declaresType("Recipe")) {
            require(entity, "Recipe", {"name"}, RichResult::recipe);
            require(entity, "Recipe", {"image"}, RichResult::recipe);
        }
        if (entity.declaresType("JobPosting")) {
            for (std::string_view name :
                 {"title", "description", "datePosted", "hiringOrganization"})
                require(entity, "JobPosting", {name}, RichResult::jobPosting);
            if (!entity.hasProperty("applicantLocationRequirements"))
                require(entity, "JobPosting", {"jobLocation"}, RichResult::jobPosting);
        }
        if (isA(entity, "LocalBusiness") && !isA(entity, "VacationRental")) {
            require(entity, "LocalBusiness", {"name"}, RichResult::localBusiness);
            require(entity, "LocalBusiness", {"address"}, RichResult::localBusiness);
        }
        const bool isApplication =
            std::any_of(entity.types.begin(), entity.types.end(), [](const std::string& type) {
                return type != "VideoGame" && SchemaOrg::isType(type, {"SoftwareApplication"});
            });
        if (isApplication)
            checkSoftwareApplication(entity);
        if (entity.declaresType("ProfilePage"))
            checkProfilePage(entity);
        if (entity.declaresType("Dataset")) {
            require(entity, "Dataset", {"name"}, RichResult::dataset);
            require(entity, "Dataset", {"description"}, RichResult::dataset);
        }
        if (entity.isType(itemReviewedTypes()))
            checkReviewedItem(entity);
        if (!m_ratingValues.contains(&entity))
            checkStandAloneRating(entity);
    }

    void checkProduct(const Entity& product) {
        require(product, "Product", {"name"}, RichResult::productSnippet);
        if (!m_reviewedItems.contains(&product))
            require(product, "Product", {"review", "aggregateRating", "offers"},
                    RichResult::productSnippet);
        for (const Entity* offer : usableEntities(product, "offers")) {
            if (firstVisit("offer", *offer))
                checkOffer(*offer);
        }
    }

    void checkOffer(const Entity& offer) {
        if (offer.declaresType("AggregateOffer")) {
            for (std::string_view name : {"lowPrice", "priceCurrency"}) {
                if (!offer.hasProperty(name))
                    report("Product.offers." + std::string(name), offer,
                           RichResult::productSnippet);
            }
        } else if (offer.declaresType("Offer")) {
            if (!hasPrice(offer))
                report("Product.offers.price", offer, RichResult::productSnippet);
        }
    }

    static bool hasPrice(const Entity& offer) {
        if (offer.hasProperty("price"))
            return true;
        const auto prices = offer.linkedEntities("priceSpecification");
        return std::any_of(prices.begin(), prices.end(), [](const Entity* price) {
            return price->isUnresolved || price->hasProperty("price");
        });
    }

    void checkEvent(const Entity& event) {
        require(event, "Event", {"name"}, RichResult::event);
        require(event, "Event", {"startDate"}, RichResult::event);
        require(event, "Event", {"location"}, RichResult::event);
        for (const Entity* location : usableEntities(event, "location")) {
            if (!(isA(*location, "Place") || location->types.empty()))
                continue;
            if (firstVisit("place", *location) && !location->hasProperty("address"))
                report("Event.location.address", *location, RichResult::event);
        }
    }

    void checkSoftwareApplication(const Entity& application) {
        require(application, "SoftwareApplication", {"name"}, RichResult::softwareApp);
        if (application.hasProperty("offers")) {
            // Offers given only as plain texts give nothing here.
            for (const Entity* offer : usableEntities(application, "offers")) {
                if (firstVisit("softwareOffer", *offer) && !hasPrice(*offer) &&
                    !offer->hasProperty("lowPrice"))
                    report("SoftwareApplication.offers.price", *offer, RichResult::softwareApp);
            }
        } else {
            report("SoftwareApplication.offers.price", application, RichResult::softwareApp);
        }
        if (!m_reviewedItems.contains(&application))
            require(application, "SoftwareApplication", {"aggregateRating", "review"},
                    RichResult::softwareApp);
    }

    void checkProfilePage(const Entity& page) {
        if (!m_anyMainEntityOfPage)
            require(page, "ProfilePage", {"mainEntity"}, RichResult::profilePage);
        for (const Entity* subject : usableEntities(page, "mainEntity")) {
            if (firstVisit("profile", *subject) && !subject->hasProperty("name") &&
                !subject->hasProperty("alternateName"))
                report("ProfilePage.mainEntity.name|alternateName", *subject,
                       RichResult::profilePage);
        }
    }

    void checkReviewedItem(const Entity& item) {
        for (const Entity* review : usableEntities(item, "review")) {
            if (review->declaresType("Review"))
                checkReview(*review, &item);
        }
        for (const Entity* rating : usableEntities(item, "aggregateRating")) {
            if (rating->declaresType("AggregateRating") && firstVisit("aggregateRating", *rating))
                checkAggregateRating(*rating, &item);
        }
    }

    void checkStandAloneRating(const Entity& entity) {
        if (entity.declaresType("Review"))
            checkReview(entity, nullptr);
        if (entity.declaresType("AggregateRating") && firstVisit("aggregateRating", entity))
            checkAggregateRating(entity, nullptr);
    }

    void checkAggregateRating(const Entity& rating, const Entity* item) {
        checkItemReviewedName(rating, "AggregateRating", item);
        require(rating, "AggregateRating", {"ratingValue"}, RichResult::reviewSnippet);
        require(rating, "AggregateRating", {"ratingCount", "reviewCount"},
                RichResult::reviewSnippet);
    }

    void checkReview(const Entity& review, const Entity* item) {
        if (!firstVisit("review", review))
            return;
        checkItemReviewedName(review, "Review", item);
        require(review, "Review", {"author"}, RichResult::reviewSnippet);
        if (!(review.hasProperty("author") && review.hasProperty("datePublished")))
            require(review, "Review", {"reviewRating"}, RichResult::reviewSnippet);
        for (const Entity* rating : usableEntities(review, "reviewRating")) {
            if (!rating->hasProperty("ratingValue") && firstVisit("rating", *rating))
                report("Review.reviewRating.ratingValue", *rating, RichResult::reviewSnippet);
        }
    }

    void checkItemReviewedName(const Entity& entity, std::string_view type, const Entity* item) {
        const std::string label = std::string(type) + " name";
        const std::string property = std::string(type) + ".itemReviewed.name";
        if (item) {
            if (item->declaresType("Product") || item->declaresType("Recipe") ||
                item->isType({"Event", "LocalBusiness", "SoftwareApplication"}) ||
                item->hasProperty("name"))
                return;
            if (firstVisit(label, *item))
                report(property, *item, RichResult::reviewSnippet);
            return;
        }
        require(entity, type, {"itemReviewed"}, RichResult::reviewSnippet);
        for (const Entity* reviewed : usableEntities(entity, "itemReviewed")) {
            if (!reviewed->hasProperty("name") && firstVisit(label, *reviewed))
                report(property, *reviewed, RichResult::reviewSnippet);
        }
    }

    void checkBreadcrumbList(const Entity& list) {
        require(list, "BreadcrumbList", {"itemListElement"}, RichResult::breadcrumb);
        std::vector<const Entity*> items;
        for (const Entity* element : usableEntities(list, "itemListElement")) {
            if (element->declaresType("ListItem"))
                items.push_back(element);
        }
        // A position that is not a number can neither be the top nor equal it.
        std::optional<double> top;
        for (const Entity* item : items) {
            const auto position = listItemPosition(*item);
            if (position && !std::isnan(*position) && (!top || *position > *top))
                top = position;
        }
        for (std::size_t index = 0; index < items.size(); ++index) {
            const Entity& item = *items[index];
            if (!firstVisit("listItem", item))
                continue;
            if (!item.hasProperty("position"))
                report("BreadcrumbList.itemListElement.position", item, RichResult::breadcrumb);
            const auto targets = item.linkedEntities("item");
            const bool named =
                item.hasProperty("name") ||
                std::any_of(targets.begin(), targets.end(), [](const Entity* target) {
                    return target->isUnresolved || target->hasProperty("name");
                });
            if (!named)
                report("BreadcrumbList.itemListElement.name", item, RichResult::breadcrumb);
            const bool isLast = index + 1 == items.size();
            const auto position = listItemPosition(item);
            const bool holdsTop = top && position && *position == *top;
            if (!isLast && !holdsTop && !item.hasProperty("item"))
                report("BreadcrumbList.itemListElement.item", item, RichResult::breadcrumb);
        }
    }

    std::vector<Missing> m_missing;
    std::unordered_set<std::string> m_visited;
    std::unordered_set<const Entity*> m_ratingValues;
    std::unordered_set<const Entity*> m_reviewedItems;
    bool m_anyMainEntityOfPage = false;
};

} // namespace

std::vector<Missing> missingRequiredProperties(const StructuredDataDocument& document) {
    if (document.usesReverse())
        return {};
    return RequiredContext(document).run(document);
}

std::vector<Recommended> missingRecommendedProperties(const StructuredDataDocument& document) {
    if (document.usesReverse())
        return {};
    std::vector<Recommended> recommended;
    std::unordered_set<const Entity*> articles;
    std::unordered_set<const Entity*> authors;
    for (const Node& node : document.nodes()) {
        if (node.property && *node.property != "mainEntity")
            continue;
        if (!node.entity || !node.entity->isSchemaOrg || node.isReference())
            continue;
        const Entity& entity = *node.entity;
        const bool isArticle =
            std::any_of(entity.types.begin(), entity.types.end(),
                        [](const std::string& type) { return articleTypes().contains(type); });
        if (!isArticle || !articles.insert(&entity).second)
            continue;
        for (std::string_view name : articleRecommendedProperties) {
            if (!entity.hasProperty(name))
                recommended.push_back({"Article." + std::string(name), entity.path});
        }
        for (const Entity* author : usableEntities(entity, "author")) {
            if (!authors.insert(author).second)
                continue;
            for (std::string_view name : authorRecommendedProperties) {
                if (!author->hasProperty(name))
                    recommended.push_back({"Article.author." + std::string(name), author->path});
            }
        }
    }
    return recommended;
}

} // namespace vantorel::GoogleStructuredData
