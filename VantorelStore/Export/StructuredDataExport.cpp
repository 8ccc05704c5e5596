/*
 * Gathers the declared structured data types and the suggested page types of a snapshot into one
 * view for JSON and CSV. make fills the lists only when the page has recorded facts. csvCells goes
 * through make and flattens the result into two cells, while toJSON keeps the lists apart.
 */
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/StructuredData/GoogleStructuredData.h>
#include <VantorelCore/StructuredData/SchemaOrg.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Export/PageTruncation.h>
#include <VantorelStore/Export/StructuredDataExport.h>

#include <set>

namespace vantorel {

Json StructuredDataExport::PageType::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "type", type);
    ExportJSON::put(json, "signals", signals);
    return json;
}

StructuredDataExport StructuredDataExport::make(const PageSnapshot& page) {
    StructuredDataExport view;
    const auto& facts = page.pageTypeFacts;
    view.recorded = facts.has_value();
    if (facts) {
        view.jsonLDTypes = facts->jsonLDTypes;
        view.microdataTypes = facts->microdataTypes;
        view.rdfaTypes = facts->rdfaTypes;
        std::vector<PageType> pageTypes;
        // An assessment that finds nothing gives an empty list, unlike the null list of a page
        // without facts.
        for (const auto& assessment : PageTypeAssessment::assess(page))
            pageTypes.push_back({assessment.type, assessment.signals});
        view.pageTypes = std::move(pageTypes);
    }
    // Stands outside the check above because a truncated body or JSON-LD sets it even for a page
    // without recorded facts. An absent jsonLDCapped counts as not capped.
    view.capped = (facts && (facts->jsonLDCapped.value_or(false) || facts->typesCapped)) ||
                  wasTruncated(page, Truncation::jsonLD) || wasTruncated(page, Truncation::body);
    return view;
}

std::vector<std::string> StructuredDataExport::csvCells(const PageSnapshot& page) {
    // One empty string per header keeps the columns of the row aligned.
    if (!page.pageTypeFacts)
        return std::vector<std::string>(csvHeaders.size());
    const StructuredDataExport view = make(page);
    // Byte order of UTF-8 is code-point order.
    std::set<std::string> types;
    // The set merges the three formats, so Product found in both JSON-LD and microdata is written
    // once.
    for (const auto* list : {&view.jsonLDTypes, &view.microdataTypes, &view.rdfaTypes}) {
        if (*list)
            types.insert((*list)->begin(), (*list)->end());
    }
    std::vector<std::string_view> suggested;
    // pageTypes has a value here: make sets it whenever pageTypeFacts is present, and the return
    // above covers the other case.
    for (const auto& pageType : *view.pageTypes)
        suggested.push_back(rawValue(pageType.type));
    return {joinedText(std::vector<std::string>(types.begin(), types.end()), "; "),
            joinedText(suggested, "; ")};
}

Json StructuredDataExport::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "recorded", recorded);
    ExportJSON::put(json, "json_ld_types", jsonLDTypes);
    ExportJSON::put(json, "microdata_types", microdataTypes);
    ExportJSON::put(json, "rdfa_types", rdfaTypes);
    ExportJSON::put(json, "page_types", pageTypes);
    ExportJSON::put(json, "capped", capped);
    ExportJSON::put(json, "schema_org_release", std::string(SchemaOrg::release));
    ExportJSON::put(json, "google_rules", std::string(GoogleStructuredData::requiredRuleListID));
    ExportJSON::put(json, "page_type_rule", std::string(PageTypeAssessment::ruleID));
    return json;
}

} // namespace vantorel
