/*
 * Builds the link crawlability view of a page, as a record for JSON and as cells for the pages
 * CSV. Both forms depend on whether the page recorded navigation elements, and both take the empty
 * link number from emptyAnchorLinkCount, so they agree on it. That count reads the page's links,
 * not its navigation elements.
 */
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Export/LinkCrawlabilityExport.h>
#include <VantorelStore/Export/PageTruncation.h>

#include <algorithm>

namespace vantorel {

// Filled by position, so the order here must match the member order of Element.
LinkCrawlabilityExport::Element LinkCrawlabilityExport::Element::make(const NavigationElement& e) {
    return {e.kind,   e.element, e.attribute, e.value, e.valueLength,
            e.target, e.route,   e.text,      e.source};
}

Json LinkCrawlabilityExport::Element::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "kind", kind);
    ExportJSON::put(json, "element", element);
    ExportJSON::put(json, "attribute", attribute);
    ExportJSON::put(json, "value", value);
    ExportJSON::put(json, "value_length", valueLength);
    ExportJSON::put(json, "target", target);
    ExportJSON::put(json, "route", route);
    ExportJSON::put(json, "text", text);
    ExportJSON::put(json, "element_source", elementSource);
    return json;
}

LinkCrawlabilityExport LinkCrawlabilityExport::make(const PageSnapshot& page) {
    LinkCrawlabilityExport view;
    view.recorded = page.navigationElements.has_value();
    if (page.navigationElements) {
        std::vector<Element> elements;
        elements.reserve(page.navigationElements->size());
        for (const auto& element : *page.navigationElements)
            elements.push_back(Element::make(element));
        view.navigationElements = std::move(elements);
        // Set only together with the list. The links could be counted without it, but a page with
        // no recorded elements must export null here, not a number.
        view.emptyAnchorLinks = emptyAnchorLinkCount(page);
    }
    view.capped = wasTruncated(page, Truncation::navigationElements);
    return view;
}

// Anchor text has to be exactly empty to count, so a single recorded space keeps a link out,
// whereas the title is tested for being blank.
std::int64_t LinkCrawlabilityExport::emptyAnchorLinkCount(const PageSnapshot& page) {
    const bool wasRendered = page.wasRendered();
    std::int64_t count = 0;
    for (const auto& link : page.links) {
        // Applies to rendered pages only; on a page that was not rendered, raw links are counted
        // like the rest.
        if (wasRendered && link.source == LinkSource::raw)
            continue;
        // A link whose anchor text was not recorded is not judged.
        if (!link.anchorText || !link.anchorText->empty() || !Text::isBlank(link.title))
            continue;
        if (link.isEmailProtectionLink())
            continue;
        ++count;
    }
    return count;
}

std::vector<std::string> LinkCrawlabilityExport::csvCells(const PageSnapshot& page) {
    // Sized from csvHeaders so the row keeps its column count and later cells stay under their
    // headers.
    if (!page.navigationElements)
        return std::vector<std::string>(csvHeaders.size());
    const auto hashRoutes = std::count_if(
        page.navigationElements->begin(), page.navigationElements->end(),
        [](const NavigationElement& e) { return e.kind == NavigationElement::Kind::hashRoute; });
    // Hash routes have their own column and are taken out of the first: 7 elements with 2 hash
    // routes give 5 and 2. The size is cast to a signed type before subtracting.
    const auto others = static_cast<std::int64_t>(page.navigationElements->size()) - hashRoutes;
    return {Text::integerText(others), Text::integerText(hashRoutes),
            Text::integerText(emptyAnchorLinkCount(page))};
}

Json LinkCrawlabilityExport::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "recorded", recorded);
    ExportJSON::put(json, "navigation_elements", navigationElements);
    ExportJSON::put(json, "empty_anchor_links", emptyAnchorLinks);
    ExportJSON::put(json, "capped", capped);
    return json;
}

} // namespace vantorel
