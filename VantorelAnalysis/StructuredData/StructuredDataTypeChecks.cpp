/*
 * Compares the types and properties a page declares with what its content suggests, what Google
 * requires and what schema.org knows, and reports the differences as findings.
 * checkStructuredDataTypes runs three independent steps over one parsed document and joins their
 * results in a fixed order. The steps that judge something as absent first make sure that nothing
 * was cut, while the vocabulary step reports only names that are present and runs on a partial
 * document too. declaredTypes and canJudgeStructuredData are public, so other code can apply the
 * same idea of what a page declares and when that is known in full.
 */
#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/StructuredData/StructuredDataGroup.h>
#include <VantorelAnalysis/StructuredData/StructuredDataTypeChecks.h>
#include <VantorelCore/Page/PageTypeAssessment.h>
#include <VantorelCore/Page/SuggestedType.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelCore/StructuredData/RichResultRequirements.h>
#include <VantorelCore/StructuredData/SchemaOrg.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace vantorel {

namespace {

namespace Google = GoogleStructuredData;

// Goes through the types the page's signals point to and reports those it doesn't declare. A cut
// type list could hide the very type that seems absent, so the step stays silent unless everything
// was read. Pages that aren't indexable get no suggestion.
std::vector<Finding> suggestedTypeFindings(const PageSnapshot& page,
                                           const StructuredDataDocument& document) {
    if (!canJudgeStructuredData(page, document.isPartial()) ||
        !PageIndexability::forPage(page).isIndexable())
        return {};
    // Includes microdata and RDFa types, so a type declared in either of those forms isn't
    // suggested again for JSON-LD.
    const std::vector<std::string> declared = declaredTypes(page, document);
    const EvidenceOrigin origin = htmlOrigin(page);
    std::vector<Finding> findings;
    for (const auto& assessment : PageTypeAssessment::assess(page)) {
        if (isDeclared(assessment.type, declared))
            continue;
        const std::string name(rawValue(assessment.type));
        std::vector<std::string> signals;
        for (const auto signal : assessment.signals)
            signals.emplace_back(rawValue(signal));

        // Has to be built before the evidence below, which moves the signals away.
        std::string detail = "Looks like a page " + name + " describes (" +
                             joinedText(signals, ", ") + "), but declares ";
        // Tells a page without any type from one whose types are all different. The joined list is
        // cut to 200 characters here, while the evidence item takes up to 100 names.
        if (declared.empty())
            detail += "no schema.org type";
        else
            detail += "only other types: " +
                      Text::cutWithinLimit(joinedText(declared, ", "), structuredDataTypeListLimit);
        detail += ".";
        if (assessment.type == SuggestedType::faqPage)
            detail += " Google shows no FAQ rich results since May 7, 2026.";

        findings.push_back(Finding::make(
            IssueCode::structuredDataTypeSuggested, page.url, name, std::move(detail), std::nullopt,
            FindingEvidence{{
                textListEvidenceItem("page_type_signals", "Signals of the page's kind",
                                     EvidenceRole::observed, origin, std::move(signals)),
                textListEvidenceItem("declared_types", "Types the page declares",
                                     EvidenceRole::observed, origin, declared, maxListedNames),
                configurationReference("suggested_type", "Suggested schema.org type", name),
                configurationReference("page_type_rule", "Rule (Vantorel heuristic)",
                                       PageTypeAssessment::ruleID),
            }}));
    }
    return findings;
}

// Needs the document whole, but unlike the suggestions it needs no page-type facts: the properties
// are judged from the JSON-LD alone.
std::vector<Finding> requiredPropertyFindings(const PageSnapshot& page,
                                              const StructuredDataDocument& document) {
    if (document.isPartial() || structuredDataCut(page))
        return {};
    // The groups below point into this vector, so it must live until the loop ends.
    const std::vector<Google::Missing> missing = Google::missingRequiredProperties(document);
    const EvidenceOrigin origin = htmlOrigin(page);
    std::vector<Finding> findings;
    for (const auto& group :
         groupedByFirstAppearance(missing, [](const Google::Missing& entry) -> std::string_view {
             return entry.property;
         })) {
        const Google::Missing& first = *group.items.front();
        // A requirement that several properties can meet is written as one string with bars
        // between them. For the sentence, "a|b" becomes "a or b"; the finding and its
        // missing_property item keep the form with the bar.
        std::string alternatives;
        for (const char c : first.property) {
            if (c == '|')
                alternatives += " or ";
            else
                alternatives += c;
        }
        std::string detail = alternatives + " is missing or empty at " +
                             Text::cutWithinLimit(first.path, structuredDataPathLimit) +
                             repeatSuffix(group.items.size()) + ".";
        // The documentation cited is that of the group's first place.
        findings.push_back(Finding::make(
            IssueCode::structuredDataMissingRequiredProperty, page.url, first.property,
            std::move(detail), std::nullopt,
            FindingEvidence{{
                locationsEvidenceItem(
                    firstListed(group, [](const auto& entry) { return entry.path; }), origin,
                    group.items.size()),
                EvidenceItem::make(
                    "missing_property", "Missing or empty (any one of those separated by |)",
                    EvidenceRole::measured, origin, EvidenceValue::text(first.property)),
                locationCountEvidenceItem(group.items.size(), origin),
                configurationReference("google_documentation", "Google documentation",
                                       first.documentation),
                configurationReference("google_rules", "Rules (dated subset)",
                                       Google::requiredRuleListID),
            }}));
    }
    return findings;
}

// One written name on one node: a name met twice there is two places.
struct NamePlace {
    // A view into the node's own name list, valid only while the document lives, as is the path
    // pointer.
    std::string_view name;
    const std::string* path = nullptr;
};

// One row per sort of name, so that types and properties go through the same loop. A row says
// which list of a node to read, how to test a name and how to look for one that differs only in
// letter case.
struct VocabularyKind {
    IssueCode code;
    std::string_view word;
    // A pointer to a member: it picks a list of the Node struct and is bound to an actual node
    // only in the loop.
    std::vector<std::string> StructuredDataDocument::Node::*names;
    bool (*isKnown)(std::string_view);
    std::optional<std::string> (*similar)(std::string_view);
};

// The order of the rows is the order of the findings: unknown types come before unknown
// properties.
const VocabularyKind vocabularyKinds[] = {
    {IssueCode::structuredDataUnknownType, "Type", &StructuredDataDocument::Node::writtenTypes,
     SchemaOrg::isKnownType, SchemaOrg::typeNameMatchingCaseInsensitive},
    {IssueCode::structuredDataUnknownProperty, "Property",
     &StructuredDataDocument::Node::propertyNames, SchemaOrg::isKnownProperty,
     SchemaOrg::propertyNameMatchingCaseInsensitive},
};

// For each row, collects the names schema.org doesn't know from the schema.org nodes, then makes
// one finding per distinct name. Letter case counts when grouping, so two spellings of a name give
// two findings.
std::vector<Finding> unknownVocabularyFindings(const PageSnapshot& page,
                                               const StructuredDataDocument& document) {
    const EvidenceOrigin origin = htmlOrigin(page);
    const std::string release = "schema.org " + std::string(SchemaOrg::release) + " (" +
                                std::string(SchemaOrg::releaseDate) + ")";
    std::vector<Finding> findings;
    for (const VocabularyKind& kind : vocabularyKinds) {
        std::vector<NamePlace> places;
        for (const auto& node : document.nodes()) {
            if (!node.isSchemaOrg)
                continue;
            // Reads as node.*(kind.names), because the member access binds tighter than the
            // pointer-to-member operator.
            for (const auto& name : node.*kind.names) {
                if (!kind.isKnown(name))
                    places.push_back({name, &node.path});
            }
        }
        for (const auto& group :
             groupedByFirstAppearance(places, [](const NamePlace& place) { return place.name; })) {
            const std::string name(group.key);
            // When a known name differs only in letter case, it is offered both in the sentence
            // and as an evidence item; otherwise both are left out.
            const std::optional<std::string> similar = kind.similar(name);
            std::string detail =
                std::string(kind.word) + " \"" + name + "\" (" +
                Text::cutWithinLimit(*group.items.front()->path, structuredDataPathLimit) +
                ") isn't in schema.org " + std::string(SchemaOrg::release);
            if (similar)
                detail += "; schema.org has \"" + *similar + "\"";
            detail += ".";

            // Built as a vector and not in place, because the similar name is added only when
            // there is one, ahead of the release.
            std::vector<EvidenceItem> items{
                EvidenceItem::make("unknown_name",
                                   "Name (first " +
                                       Text::integerText(StructuredDataDocument::maxNameLength) +
                                       " characters)",
                                   EvidenceRole::observed, origin, EvidenceValue::text(name)),
                locationsEvidenceItem(
                    firstListed(group, [](const NamePlace& place) { return *place.path; }), origin,
                    group.items.size()),
                locationCountEvidenceItem(group.items.size(), origin),
            };
            if (similar) {
                items.push_back(configurationReference(
                    "similar_name", "Differs only in letter case from", *similar));
            }
            items.push_back(
                configurationReference("schema_org_release", "schema.org release", release));
            findings.push_back(Finding::make(kind.code, page.url, name, std::move(detail),
                                             std::nullopt, FindingEvidence{std::move(items)}));
        }
    }
    return findings;
}

} // namespace

// The facts are tested first, since the flag for a capped type list is read from them. Without
// facts the answer is no, even for a document read whole.
bool canJudgeStructuredData(const PageSnapshot& page, bool isPartial) {
    return page.pageTypeFacts && !isPartial && !page.pageTypeFacts->typesCapped &&
           !structuredDataCut(page);
}

// Without page-type facts only the JSON-LD types are returned. A type declared both in JSON-LD and
// in microdata appears once.
std::vector<std::string> declaredTypes(const PageSnapshot& page,
                                       const StructuredDataDocument& document) {
    std::vector<std::string> types = document.allTypes();
    if (page.pageTypeFacts) {
        const PageTypeFacts& facts = *page.pageTypeFacts;
        types.insert(types.end(), facts.microdataTypes.begin(), facts.microdataTypes.end());
        types.insert(types.end(), facts.rdfaTypes.begin(), facts.rdfaTypes.end());
    }
    return distinctSortedTypes(std::move(types));
}

// Tests only the configuration switch; whether the page is a fitting one is left to the caller.
// The steps take the page first and the document second, the reverse of this function.
std::vector<Finding> checkStructuredDataTypes(const StructuredDataDocument& document,
                                              const PageSnapshot& page,
                                              const AnalyzerConfiguration& configuration) {
    if (!configuration.structuredDataTypes)
        return {};
    std::vector<Finding> findings = suggestedTypeFindings(page, document);
    for (auto* step : {requiredPropertyFindings, unknownVocabularyFindings})
        appendFindings(findings, step(page, document));
    return findings;
}

} // namespace vantorel
