#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/StructuredData/SelfServingReviews.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelCore/URL/URLParser.h>

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_map>

namespace vantorel::GoogleStructuredData {

namespace {

using Entity = StructuredDataDocument::Entity;

std::string withoutLeadingWWW(std::string host) {
    if (host.starts_with("www."))
        host.erase(0, 4);
    return host;
}

std::optional<URL> resolved(std::string_view value, std::string_view siteURL) {
    const auto base = URL::parse(siteURL);
    if (!base)
        return std::nullopt;
    return URL::parse(value, *base);
}

std::optional<std::string> lowercasedHost(const std::optional<URL>& address) {
    if (!address || !address->host())
        return std::nullopt;
    return Text::lowercased(*address->host());
}

// The value as written, unless it carries a user name or password: findings
// and exports never show credentials, so such a value is written without them.
std::string withoutCredentials(const std::string& value) {
    auto components = URLParser::parse(value);
    if (!components || (!components->user && !components->password))
        return value;
    components->user.reset();
    components->password.reset();
    return components->string().value_or(std::string());
}

// A value that ties reviews or ratings to the organization: review markup, a
// reference to something described elsewhere, or an untyped object.
bool isRatingValue(const Entity& linked) {
    return linked.declaresType("Review") || linked.declaresType("AggregateRating") ||
           linked.isUnresolved || linked.types.empty();
}

} // namespace

bool isSiteHomeURL(std::string_view url, std::string_view siteHost, std::string_view siteURL) {
    const auto address = resolved(url, siteURL);
    if (!address)
        return false;
    if (!SiteURL::isHTTPScheme(address->scheme()))
        return false;
    const auto host = lowercasedHost(address);
    if (!host || withoutLeadingWWW(*host) != siteHost)
        return false;
    const std::string& path = address->percentEncodedPath();
    return (path.empty() || path == "/") && !address->percentEncodedQuery();
}

std::vector<SelfServing> selfServingReviews(const StructuredDataDocument& document,
                                            std::string_view siteURL) {
    // An empty host ("http:///") names no site either.
    const auto siteHostWithWWW = lowercasedHost(URL::parse(siteURL));
    if (!siteHostWithWWW || siteHostWithWWW->empty())
        return {};
    const std::string siteHost = withoutLeadingWWW(*siteHostWithWWW);

    // Entities that some review or rating names as the item it reviews.
    std::unordered_map<const Entity*, std::string> marks;
    for (const Entity& entity : document.entities()) {
        if (!entity.isSchemaOrg ||
            !(entity.declaresType("Review") || entity.declaresType("AggregateRating")))
            continue;
        for (const Entity* reviewed : entity.linkedEntities("itemReviewed"))
            marks.emplace(reviewed, "itemReviewed");
    }

    std::vector<SelfServing> results;
    std::vector<std::optional<std::string>> resultHosts;
    for (const Entity& entity : document.entities()) {
        if (!entity.isSchemaOrg || entity.isUnresolved || !entity.isType({"Organization"}))
            continue;
        std::set<std::string> ratingProperties;
        for (const char* property : {"review", "reviews", "aggregateRating"}) {
            const auto linked = entity.linkedEntities(property);
            if (std::any_of(linked.begin(), linked.end(),
                            [](const Entity* value) { return isRatingValue(*value); }))
                ratingProperties.insert(property);
        }
        if (const auto mark = marks.find(&entity); mark != marks.end())
            ratingProperties.insert(mark->second);
        if (ratingProperties.empty())
            continue;

        std::optional<std::string> url;
        if (const auto found = entity.properties.find("url"); found != entity.properties.end()) {
            for (const auto& value : found->second) {
                const auto* text = std::get_if<std::string>(&value);
                if (text && isSiteHomeURL(*text, siteHost, siteURL)) {
                    url = withoutCredentials(*text);
                    break;
                }
            }
        }
        if (!url)
            continue;

        const auto address = resolved(*url, siteURL);
        const std::string scheme = address ? Text::lowercased(address->scheme()) : "https";
        const auto host = lowercasedHost(address);
        const std::string root = scheme + "://" + host.value_or(siteHost) + "/";

        // One entry per site: a later organization with the same host adds nothing.
        std::optional<std::string> comparableHost;
        if (host)
            comparableHost = withoutLeadingWWW(*host);
        if (std::find(resultHosts.begin(), resultHosts.end(), comparableHost) != resultHosts.end())
            continue;
        resultHosts.push_back(withoutLeadingWWW(host.value_or(siteHost)));
        results.push_back(
            {entity.path, entity.types, *url, root,
             std::vector<std::string>(ratingProperties.begin(), ratingProperties.end())});
    }
    return results;
}

} // namespace vantorel::GoogleStructuredData
