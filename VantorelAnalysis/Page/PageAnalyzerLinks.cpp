/*
 * Reports navigation that crawlers cannot follow and links that carry no text.
 * checkLinkCrawlability groups the recorded navigation elements by target, drops the targets that
 * a real link on the page already reaches, and makes one finding for each target left; hash routes
 * are grouped the same way but skip that filter. Links with empty anchor text are gathered
 * separately into a single finding. The groups hold pointers into the snapshot, so they are valid
 * only as long as the page is.
 */
#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>
#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Wording.h>

#include <map>
#include <set>
#include <unordered_set>

namespace vantorel {

namespace {

using Text::integerText;
using Text::pluralized;

// The evidence label below spells out "first 100", so it has to change along with this value.
constexpr std::int64_t maxRecordedElements = 100;
// Handed to the evidence item as its limit; the route list itself is not cut in this code.
constexpr std::int64_t maxRecordedRoutes = 100;
// The label for links without anchor text also says "first 100" and must stay in step with this
// value.
constexpr std::int64_t maxRecordedLinks = 100;
// How many texts, routes or addresses a sentence names before it shortens the rest.
constexpr std::int64_t shownEntries = 3;

using Group = std::vector<const NavigationElement*>;
// By target, in ascending text order.
using Groups = std::map<std::string, Group>;

// On a rendered page only what the rendered document holds counts.
template <typename Item>
bool inAnalysedVersion(const Item& item, bool wasRendered) {
    // Used for navigation elements and for links alike, so both are taken from the same version of
    // the page. An item with no recorded source counts in either case.
    return !wasRendered || item.source != LinkSource::raw;
}

// Meant for sentences only; the finding and its evidence keep the full target.
std::string shownTarget(const std::string& target) {
    return Text::cutWithinLimit(target, 200);
}

// " Text: "a", "b", "c" …." from the elements' distinct texts; empty without any.
std::string textNote(const Group& group) {
    std::vector<std::string> texts;
    // The views point at the snapshot's strings, not at those in texts, which may move when that
    // vector grows.
    std::set<std::string_view> seen;
    for (const NavigationElement* element : group) {
        if (element->text && !element->text->empty() && seen.insert(*element->text).second)
            texts.push_back(*element->text);
    }
    if (texts.empty())
        return {};
    std::vector<std::string> shown;
    // With four distinct texts, three are quoted and the ellipsis stands for the fourth; with
    // three there is no ellipsis.
    for (std::size_t i = 0; i < texts.size() && i < static_cast<std::size_t>(shownEntries); ++i)
        shown.push_back(Text::quoted(texts[i], 80));
    return " Text: " + joinedText(shown, ", ") +
           (texts.size() > static_cast<std::size_t>(shownEntries) ? " \u2026" : "") + ".";
}

// The distinct values, sorted, each written as `format` gives it.
template <typename Value, typename Format>
std::string distinctSorted(const Group& group, Value value, Format format) {
    // The set both removes duplicates and sorts, on the values before formatting. The attributes
    // onclick, data-href, onclick come out as "data-href, onclick".
    std::set<std::string> values;
    for (const NavigationElement* element : group)
        values.insert(value(*element));
    std::vector<std::string> written;
    for (const auto& entry : values)
        written.push_back(format(entry));
    return joinedText(written, ", ");
}

// Stores at most 100 records but passes the full group size as the length: a group of 250 gives
// 100 records and a length of 250, so the cut remains visible.
EvidenceItem navigationElementsItem(const Group& group, EvidenceOrigin origin) {
    std::vector<EvidenceRecord> records;
    const auto count = static_cast<std::int64_t>(group.size());
    records.reserve(static_cast<std::size_t>(std::min(count, maxRecordedElements)));
    for (const NavigationElement* element : group) {
        if (records.size() == static_cast<std::size_t>(maxRecordedElements))
            break;
        records.push_back(element->evidenceRecord());
    }
    return EvidenceItem::make("navigation_elements", "The elements (first 100)",
                              EvidenceRole::observed, origin,
                              EvidenceValue::records(std::move(records)), std::nullopt,
                              {.maxItems = maxRecordedElements, .length = count});
}

// The code picks one of two wordings: linkHrefNotCrawlable speaks of <a> elements, and any other
// code takes the script wording, which also names the element types. The closing claim that no
// link leads there holds only because the caller has already dropped linked targets.
Finding unlinkedTargetFinding(IssueCode code, const std::string& target, const Group& group,
                              const PageSnapshot& page, EvidenceOrigin origin) {
    const auto count = static_cast<std::int64_t>(group.size());
    const std::string attributes = distinctSorted(
        group, [](const NavigationElement& e) { return e.attribute; },
        [](const std::string& attribute) { return attribute; });
    std::string detail = integerText(count);
    if (code == IssueCode::linkHrefNotCrawlable) {
        // Noun and verb take opposite endings: 1 gives "element" and "navigates", 2 gives
        // "elements" and "navigate".
        detail += std::string(" <a> element") + std::string(pluralized(count, "", "s")) +
                  " without a crawlable href navigate" + std::string(pluralized(count, "s", "")) +
                  " to " + shownTarget(target) + " through " + attributes + ".";
    } else {
        const std::string elements = distinctSorted(
            group, [](const NavigationElement& e) { return e.element; },
            [](const std::string& element) { return "<" + element + ">"; });
        detail += std::string(" element") + std::string(pluralized(count, "", "s")) + " (" +
                  elements + ") navigate" + std::string(pluralized(count, "s", "")) + " to " +
                  shownTarget(target) + " through " + attributes + ", not with a link.";
    }
    detail += " No <a href> link on the page leads there." + textNote(group);
    return Finding::make(
        code, page.url, target, std::move(detail), htmlSource(page),
        FindingEvidence{{
            EvidenceItem::make("navigation_target", "Where the elements navigate",
                               EvidenceRole::observed, origin, EvidenceValue::url(target)),
            EvidenceItem::make("element_count", "Elements", EvidenceRole::measured, origin,
                               EvidenceValue::integer(count), EvidenceUnit::items),
            navigationElementsItem(group, origin),
        }});
}

// Covers all links whose routes share one target. Five links with four distinct routes read "5
// links to 4 hash routes on" the target, then three routes "and 1 more."
Finding hashRouteFinding(const std::string& target, const Group& group, const PageSnapshot& page,
                         EvidenceOrigin origin) {
    std::vector<std::string> routes;
    std::set<std::string_view> seen;
    for (const NavigationElement* element : group) {
        // An element without a route still counts as a link below, but adds no route.
        if (element->route && seen.insert(*element->route).second)
            routes.push_back(*element->route);
    }
    const auto count = static_cast<std::int64_t>(group.size());
    // Taken now because the routes are moved into the evidence at the end.
    const auto routeCount = static_cast<std::int64_t>(routes.size());
    std::vector<std::string> shownRoutes;
    for (std::size_t i = 0; i < routes.size() && i < static_cast<std::size_t>(shownEntries); ++i)
        shownRoutes.push_back(Text::cutWithinLimit(routes[i], 100));
    std::string detail = integerText(count) + " link" + std::string(pluralized(count, "", "s")) +
                         " to " + integerText(routeCount) + " hash route" +
                         std::string(pluralized(routeCount, "", "s")) + " on " +
                         shownTarget(target) + ": " + joinedText(shownRoutes, ", ");
    if (routeCount > shownEntries)
        detail += " and " + integerText(routeCount - shownEntries) + " more";
    detail += ".";
    return Finding::make(
        IssueCode::linkHashRoute, page.url, target, std::move(detail), htmlSource(page),
        FindingEvidence{{
            EvidenceItem::make("route_target", "The URL the routes share (fragment dropped)",
                               EvidenceRole::observed, origin, EvidenceValue::url(target)),
            EvidenceItem::make("hash_routes", "Hash routes linked", EvidenceRole::observed, origin,
                               EvidenceValue::textList(std::move(routes)), std::nullopt,
                               {.maxItems = maxRecordedRoutes}),
            EvidenceItem::make("element_count", "Links", EvidenceRole::measured, origin,
                               EvidenceValue::integer(count), EvidenceUnit::items),
            navigationElementsItem(group, origin),
        }});
}

// Makes one finding for the whole page, with the share of affected links: "1 of 40 links on this
// page has" or "5 of 40 links on this page have".
std::optional<Finding> emptyAnchorFinding(const PageSnapshot& page, EvidenceOrigin origin) {
    const bool wasRendered = page.wasRendered();
    std::int64_t linkCount = 0;
    std::vector<const PageSnapshot::Link*> empty;
    for (const auto& link : page.links) {
        // Links skipped here are missing from both numbers, so the total covers only links that
        // could have been judged.
        if (!inAnalysedVersion(link, wasRendered) || link.isEmailProtectionLink())
            continue;
        ++linkCount;
        // A link whose text was not recorded is not judged.
        if (link.anchorText && link.anchorText->empty() && Text::isBlank(link.title))
            empty.push_back(&link);
    }
    if (empty.empty())
        return std::nullopt;

    std::vector<std::string> hrefs;
    std::unordered_set<std::string_view> seen;
    std::vector<EvidenceRecord> records;
    for (const PageSnapshot::Link* link : empty) {
        // The sentence lists each address once, while the records keep every affected link up to
        // the limit, duplicates included.
        if (seen.insert(link->href).second)
            hrefs.push_back(link->href);
        if (records.size() < static_cast<std::size_t>(maxRecordedLinks)) {
            records.push_back(
                {{"href", EvidenceScalar::text(link->href)},
                 {"rel", link->rel ? EvidenceScalar::text(*link->rel) : EvidenceScalar::null()},
                 {"link_source", link->source
                                     ? EvidenceScalar::text(std::string(rawValue(*link->source)))
                                     : EvidenceScalar::null()}});
        }
    }
    // Counts the links found, not the records, which stop at 100.
    const auto emptyCount = static_cast<std::int64_t>(empty.size());
    const auto hrefCount = static_cast<std::int64_t>(hrefs.size());
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < hrefs.size() && i < static_cast<std::size_t>(shownEntries); ++i)
        shown.push_back(Text::cutWithinLimit(hrefs[i], 120));
    std::string detail = integerText(emptyCount) + " of " + integerText(linkCount) + " link" +
                         std::string(pluralized(linkCount, "", "s")) + " on this page " +
                         std::string(pluralized(emptyCount, "has", "have")) +
                         " no anchor text, image alt or title: " + joinedText(shown, ", ");
    // The remainder is counted in distinct addresses, not links: five links to four addresses show
    // three "and 1 more".
    if (hrefCount > shownEntries)
        detail += " and " + integerText(hrefCount - shownEntries) + " more";
    detail += ".";
    return Finding::make(
        IssueCode::linkAnchorTextEmpty, page.url, {}, std::move(detail), htmlSource(page),
        FindingEvidence{{
            EvidenceItem::make("empty_anchor_links", "Links without anchor text (first 100)",
                               EvidenceRole::observed, origin,
                               EvidenceValue::records(std::move(records)), std::nullopt,
                               {.maxItems = maxRecordedLinks, .length = emptyCount}),
            EvidenceItem::make("empty_anchor_count", "Links without anchor text",
                               EvidenceRole::measured, origin, EvidenceValue::integer(emptyCount),
                               EvidenceUnit::items),
            EvidenceItem::make("link_count", "Links on the page", EvidenceRole::measured, origin,
                               EvidenceValue::integer(linkCount), EvidenceUnit::items),
        }});
}

} // namespace

// Does nothing if the check is switched off, the response was not a success or the content is not
// HTML. The order of the findings is unlinked anchors, script navigation, hash routes, empty
// anchors.
std::vector<Finding> PageAnalyzer::checkLinkCrawlability(const PageSnapshot& page) const {
    if (!configuration.linkCrawlability || !page.isSuccess() || !page.isHTML())
        return {};
    const bool wasRendered = page.wasRendered();
    const EvidenceOrigin origin = htmlOrigin(page);

    // Elements that lead to another page of the site, by kind and target.
    Groups anchors;
    Groups scripts;
    Groups hashRoutes;
    const auto base = URL::parse(page.finalURL);
    // Without recorded elements or a final URL that parses, the groups stay empty, but links with
    // empty text are still checked at the end.
    if (page.navigationElements && base) {
        for (const auto& element : *page.navigationElements) {
            if (!inAnalysedVersion(element, wasRendered))
                continue;
            const auto target = URL::parse(element.target);
            // Targets that do not parse or lie outside the host scope of the final URL are
            // ignored.
            if (!target || !contains(CrawlScope::host, *target, *base))
                continue;
            // Must come before the comparison with the page's own address: a route's target has
            // its fragment dropped and may well be this very page, which would otherwise discard
            // it.
            if (element.kind == NavigationElement::Kind::hashRoute) {
                hashRoutes[element.target].push_back(&element);
                continue;
            }
            // An element that leads back to this page, before or after redirects, hides no other
            // page from a crawler.
            if (element.target == page.url || element.target == page.finalURL)
                continue;
            if (NavigationElement::isAnchor(element.kind))
                anchors[element.target].push_back(&element);
            else if (element.kind == NavigationElement::Kind::scriptNavigation)
                scripts[element.target].push_back(&element);
        }
    }

    // Filled only if there is something to compare. The comparison is by exact text, so a target
    // must be written just like the link's href to count as reached.
    std::unordered_set<std::string_view> linkedHrefs;
    if (!anchors.empty() || !scripts.empty()) {
        for (const auto& link : page.links) {
            if (inAnalysedVersion(link, wasRendered))
                linkedHrefs.insert(link.href);
        }
    }

    std::vector<Finding> findings;
    // A target some real link already reaches is crawlable anyway.
    for (const auto& [code, groups] : {std::pair{IssueCode::linkHrefNotCrawlable, &anchors},
                                       std::pair{IssueCode::navigationWithoutLink, &scripts}}) {
        for (const auto& [target, group] : *groups) {
            if (!linkedHrefs.contains(target))
                findings.push_back(unlinkedTargetFinding(code, target, group, page, origin));
        }
    }
    // No linkedHrefs filter here: what is reported is the routes themselves, whether or not a
    // plain link reaches the shared target.
    for (const auto& [target, group] : hashRoutes)
        findings.push_back(hashRouteFinding(target, group, page, origin));
    if (auto empty = emptyAnchorFinding(page, origin))
        findings.push_back(std::move(*empty));
    return findings;
}

} // namespace vantorel
