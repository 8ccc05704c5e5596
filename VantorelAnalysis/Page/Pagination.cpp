/*
 * Finds the page number in a paginated URL and works out the address of the first page of its
 * sequence. pageNumber looks at the query first and then at the path; firstPageURL relies on it as
 * a gate before removing the number, and isFirstPage compares a target with that result and with a
 * variant whose number is 1. Query pieces are kept as written and joined again, so unrelated
 * parameters keep their order and escapes. URLs that are built here are normalised before they are
 * returned or compared.
 */
#include <VantorelAnalysis/Page/Pagination.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/SplitText.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/URL/PercentEncoding.h>
#include <VantorelCore/URL/URL.h>

#include <algorithm>
#include <vector>

namespace vantorel::Pagination {

namespace {

// A query item as written: the whole piece, its decoded name and value.
struct QueryItem {
    // A view into the query handed to queryItems, so that string must outlive the items. The name
    // and value are decoded copies.
    std::string_view piece;
    std::string name;
    std::optional<std::string> value;
};

// Split at "&" only, as query items are; the value is what follows the
// first "=", absent without one. "+" stays a plus.
std::vector<QueryItem> queryItems(std::string_view query) {
    std::vector<QueryItem> items;
    std::size_t start = 0;
    // The "<=" lets a trailing "&" yield a last empty piece, so "a=1&" gives "a=1" and "" and
    // joins back unchanged. An empty query gives one empty item. After the last piece, start is
    // one past the size and the loop ends.
    while (start <= query.size()) {
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string_view piece = query.substr(start, end - start);
        const std::size_t equals = piece.find('=');
        QueryItem item{piece, percentDecoded(piece.substr(0, equals)), std::nullopt};
        if (equals != std::string_view::npos)
            item.value = percentDecoded(piece.substr(equals + 1));
        items.push_back(std::move(item));
        start = end + 1;
    }
    return items;
}

// The name arrives decoded, so "Page" and "%70age" both match "page".
bool isPaginationName(const std::string& name) {
    return parameterNames().contains(Text::lowercased(name));
}

// The minimum itself is excluded: with 1, the text "2" gives 2, while "1" and "abc" give nothing.
std::optional<std::int64_t> integerAbove(std::string_view text, std::int64_t minimum) {
    const auto number = Text::parseInteger(text);
    if (number && *number > minimum)
        return number;
    return std::nullopt;
}

bool isPageSegment(std::string_view segment) {
    return Text::lowercased(percentDecoded(segment)) == "page";
}

std::optional<std::int64_t> pathPageNumber(const URL& url) {
    const std::vector<std::string_view> segments =
        splitDroppingEmpty(url.percentEncodedPath(), '/');
    // Walks backwards, and the test before the decrement lets the unsigned index reach 0 without
    // wrapping. The last "page" segment settles the matter: "/page/2/page/x" gives nothing,
    // because the earlier pair is not tried.
    for (std::size_t i = segments.size(); i-- > 0;) {
        if (!isPageSegment(segments[i]))
            continue;
        if (i + 1 < segments.size())
            return integerAbove(percentDecoded(segments[i + 1]), 1);
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> normalized(URLComponents components) {
    const auto url = URL::fromComponents(std::move(components));
    return url ? SiteURL::normalizedString(*url) : std::nullopt;
}

} // namespace

const std::set<std::string, std::less<>>& parameterNames() {
    static const std::set<std::string, std::less<>> names{"page", "p", "paged", "pg"};
    return names;
}

std::optional<std::int64_t> pageNumber(std::string_view text) {
    const auto url = URL::parse(text);
    if (!url)
        return std::nullopt;
    if (const auto& query = url->percentEncodedQuery()) {
        for (const auto& item : queryItems(*query)) {
            if (!isPaginationName(item.name))
                continue;
            // The first pagination parameter alone decides for the query.
            if (item.value) {
                if (const auto number = integerAbove(*item.value, 1))
                    return number;
            }
            // Stops even when the value was no use: for "?page=1&p=3" the "p" is never read and
            // the path is tried next.
            break;
        }
    }
    return pathPageNumber(*url);
}

std::optional<std::string> firstPageURL(std::string_view text) {
    // Without this gate, a URL with no page number would come back as its own first page.
    if (!pageNumber(text))
        return std::nullopt;
    const auto url = URL::parse(text);
    if (!url)
        return std::nullopt;
    URLComponents components = url->components();
    if (const auto& query = url->percentEncodedQuery()) {
        const auto items = queryItems(*query);
        const bool numbered = std::any_of(items.begin(), items.end(), [](const QueryItem& item) {
            return isPaginationName(item.name) && item.value && integerAbove(*item.value, 1);
        });
        // All pagination parameters go, whatever their values, and the path is left alone:
        // "?page=3&sort=asc" becomes "?sort=asc".
        if (numbered) {
            std::vector<std::string> kept;
            for (const auto& item : items) {
                if (!isPaginationName(item.name))
                    kept.emplace_back(item.piece);
            }
            // An absent query rather than an empty one, so that no bare "?" is left behind.
            components.percentEncodedQuery =
                kept.empty() ? std::nullopt : std::optional(joinedText(kept, "&"));
            return normalized(std::move(components));
        }
    }
    std::vector<std::string> segments;
    // Empty segments are kept so that leading and trailing slashes survive the joining:
    // "/blog/page/3/" loses "page" and "3" and becomes "/blog/".
    for (std::string_view segment : splitKeepingEmpty(url->percentEncodedPath(), "/"))
        segments.emplace_back(segment);
    for (std::size_t i = segments.size(); i-- > 0;) {
        if (!isPageSegment(segments[i]))
            continue;
        if (i + 1 < segments.size())
            segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(i),
                           segments.begin() + static_cast<std::ptrdiff_t>(i + 2));
        break;
    }
    std::string path = joinedText(segments, "/");
    // "/page/3" leaves one empty segment, which joins to an empty text, so the root path is put in
    // its place.
    components.percentEncodedPath = path.empty() ? "/" : std::move(path);
    return normalized(std::move(components));
}

bool isFirstPage(std::string_view target, std::string_view text) {
    const auto first = firstPageURL(text);
    if (!first)
        return false;
    // An exact text comparison against a normalised URL, so the target has to be in the same
    // normalised form to match.
    if (*first == target)
        return true;
    const auto url = URL::parse(text);
    // The second form needs a query to rewrite; a URL numbered only in its path and without a
    // query ends here.
    if (!url || !url->percentEncodedQuery() || url->percentEncodedQuery()->empty())
        return false;
    // The same page with its page number set to 1.
    std::vector<std::string> pieces;
    for (const auto& item : queryItems(*url->percentEncodedQuery())) {
        if (!isPaginationName(item.name)) {
            pieces.emplace_back(item.piece);
            continue;
        }
        // The name stays as written and only the value is replaced, so "Page=3" becomes "Page=1".
        // Without "=", the whole piece is the name and "page" becomes "page=1".
        const std::size_t equals = item.piece.find('=');
        pieces.push_back(std::string(item.piece.substr(0, equals)) + "=1");
    }
    URLComponents components = url->components();
    components.percentEncodedQuery = joinedText(pieces, "&");
    // If the rebuilt URL cannot be normalised, the empty optional equals no target and the answer
    // is false.
    return normalized(std::move(components)) == target;
}

} // namespace vantorel::Pagination
