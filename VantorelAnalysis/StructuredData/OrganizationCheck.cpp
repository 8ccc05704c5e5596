/*
 * Looks for an Organization across the crawled pages and reports either that none was declared or
 * that the best one on the site's root page lacks groups of properties. checkOrganization finds
 * the start page and the root page, then walks the pages and hands each parsed document to
 * readOrganizations, which adds to a shared WalkState. A settled outcome ends the whole check
 * without a finding. The verdict is drawn only after the walk, because a later page can still
 * settle it. Findings are filed under the start page's URL, while their evidence comes from the
 * root page.
 */
#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/StructuredData/OrganizationCheck.h>
#include <VantorelAnalysis/StructuredData/StructuredDataGroup.h>
#include <VantorelAnalysis/StructuredData/StructuredDataTypeChecks.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/StructuredData/GoogleStructuredData.h>
#include <VantorelCore/Support/HashCombine.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/StandardOrder.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>
#include <unordered_set>

namespace vantorel {

namespace OrganizationCheck {

namespace {

const SchemaOrg::TypeNameSet& organizationTypes() {
    static const SchemaOrg::TypeNameSet types{"Organization"};
    return types;
}

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view name) {
    return std::ranges::find(list, name) != list.end();
}

} // namespace

// One property is enough to cover a group. The order here is also the order of Candidate::missing
// and so of the groups in a finding's sentence.
const std::vector<PropertyGroup>& organizationPropertyGroups() {
    static const std::vector<PropertyGroup> groups{
        {"name", {"name", "alternateName", "legalName"}},
        {"real_world_presence", {"address", "telephone", "contactPoint", "email", "location"}},
        {"online_presence", {"url", "logo", "sameAs"}},
    };
    return groups;
}

// A name that matches no group comes back unchanged, without a property list.
std::string propertyGroupText(std::string_view group) {
    const auto& groups = organizationPropertyGroups();
    const auto found = std::ranges::find(groups, group, &PropertyGroup::name);
    if (found == groups.end())
        return std::string(group);
    return std::string(group) + ": " + joinedText(found->properties, ", ");
}

// The returned pointers refer to entities of the document and must not be kept after it is gone.
// An entity linked through both "publisher" and "about" is returned twice, once judged and once
// not, because the pair is what must be unique.
std::vector<std::pair<const StructuredDataDocument::Entity*, bool>>
organizationEntities(const StructuredDataDocument& document) {
    std::vector<std::pair<const StructuredDataDocument::Entity*, bool>> kept;
    std::unordered_set<Seen> seen;
    for (const auto& node : document.nodes()) {
        // A node without a property is the top of a block and passes. One under a property outside
        // organizationLinkProperties, such as "author", is skipped.
        if (!node.entity ||
            (node.property && !contains(organizationLinkProperties, *node.property)))
            continue;
        // An entity that isn't schema.org is never judged, even at the top of a block. Unjudged
        // entities are still kept, since they can settle the check or hold back a finding.
        const bool judged = node.entity->isSchemaOrg &&
                            (!node.property || !contains(unjudgedLinkProperties, *node.property));
        if (!seen.insert(Seen{node.entity->identity, judged}).second)
            continue;
        if (node.entity->isType(organizationTypes()))
            kept.emplace_back(node.entity, judged);
    }
    return kept;
}

Outcome readOrganizations(const StructuredDataDocument& document, const PageSnapshot& page,
                          bool isHome, WalkState& state) {
    // Only the home page must be judged whole, since it alone supplies the candidates and declared
    // types. Other pages are read just for an Organization that changes the outcome.
    if (isHome) {
        if (!canJudgeStructuredData(page, document.isPartial()))
            return Outcome::settled;
        state.declaredTypes = declaredTypes(page, document);
    }
    for (const auto& [entity, judged] : organizationEntities(document)) {
        // Set for an unjudged or incomplete Organization too, on whichever page it appears; it
        // rules out the finding that none is declared.
        state.found = true;
        std::vector<std::string> missing;
        // An entity with only "name" and "url" covers the first and last group and is left with
        // missing = {"real_world_presence"}.
        for (const auto& group : organizationPropertyGroups()) {
            const bool has = std::ranges::any_of(group.properties, [entity](std::string_view name) {
                return entity->hasProperty(name);
            });
            if (!has)
                missing.emplace_back(group.name);
        }
        // A complete Organization anywhere answers for the site; one only
        // referenced here may be complete where it is defined.
        if (missing.empty() || entity->isUnresolved)
            return Outcome::settled;
        // An incomplete Organization on another page leaves no candidate, only the found flag.
        // Names are copied as strings because the state outlives the document.
        if (isHome) {
            std::vector<std::string> properties;
            for (const auto& [name, values] : entity->properties)
                properties.push_back(name);
            Text::sortInStandardOrder(properties);
            state.candidates.push_back(
                {entity->path, entity->types, std::move(properties), std::move(missing), judged});
        }
    }
    return Outcome::read;
}

} // namespace OrganizationCheck

namespace {

using namespace OrganizationCheck;

EvidenceItem documentationItem() {
    return configurationReference(
        "google_documentation", "Google documentation (all properties recommended, none required)",
        GoogleStructuredData::organizationDocumentation());
}

std::string hostWithoutWWW(const URL& url) {
    std::string host = Text::asciiLowercased(url.host().value_or(""));
    if (host.starts_with("www."))
        host.erase(0, 4);
    return host;
}

// The site's root: the host of the home page (a leading "www." aside), the
// path empty or "/", no query; scheme and port aside.
bool isRootURL(std::string_view text, std::string_view homeHost) {
    const auto url = URL::parse(text);
    return url && url->host() && hostWithoutWWW(*url) == homeHost &&
           (url->percentEncodedPath().empty() || url->percentEncodedPath() == "/") &&
           !url->percentEncodedQuery();
}

// The JSON-LD types the crawl recorded show no Organization, so the
// scripts needn't be read.
bool recordedWithoutOrganization(const PageTypeFacts& facts) {
    // An absent or possibly incomplete list proves nothing, so the answer is false and the page
    // gets parsed.
    if (facts.jsonLDCapped != false || !facts.jsonLDTypes)
        return false;
    return std::ranges::none_of(*facts.jsonLDTypes, [](const std::string& type) {
        return SchemaOrg::isType(type, organizationTypes());
    });
}

bool declaresOrganizationOutsideJSONLD(const PageTypeFacts& facts) {
    const auto isOrganization = [](const std::string& type) {
        return SchemaOrg::isType(type, organizationTypes());
    };
    return std::ranges::any_of(facts.microdataTypes, isOrganization) ||
           std::ranges::any_of(facts.rdfaTypes, isOrganization);
}

Finding incompleteFinding(const PageSnapshot& home, const PageSnapshot& root,
                          const Candidate& best) {
    std::vector<std::string> groupNames;
    std::vector<std::string> groupTexts;
    // Two forms of each group: "real_world_presence" becomes "real world presence" for the
    // sentence, while the evidence text looks the group up by its unchanged name. Missing the last
    // two groups reads "names no real world presence and no online presence."
    for (const auto& group : best.missing) {
        std::string name = group;
        std::ranges::replace(name, '_', ' ');
        groupNames.push_back(std::move(name));
        groupTexts.push_back(propertyGroupText(group));
    }
    const EvidenceOrigin origin = htmlOrigin(root);
    return Finding::make(
        IssueCode::structuredDataOrganizationIncomplete, home.url, "",
        "The Organization at " + root.url + " (" +
            Text::cutWithinLimit(best.path, structuredDataPathLimit) + ") names no " +
            joinedText(groupNames, " and no ") + ".",
        htmlSource(root),
        FindingEvidence{{
            EvidenceItem::make("organization_page", "Page with the Organization",
                               EvidenceRole::observed, EvidenceOrigin::url,
                               EvidenceValue::url(root.url)),
            EvidenceItem::make("organization_path", "Where in the JSON-LD", EvidenceRole::observed,
                               origin, EvidenceValue::text(best.path)),
            textListEvidenceItem("organization_types", "Types", EvidenceRole::observed, origin,
                                 best.types, maxListedNames),
            textListEvidenceItem("organization_properties", "Properties it has",
                                 EvidenceRole::observed, origin, best.properties, maxListedNames),
            textListEvidenceItem("missing_property_groups", "Groups without a property",
                                 EvidenceRole::measured, origin, std::move(groupTexts)),
            documentationItem(),
        }});
}

// pagesRead counts the pages the walk went through, including those ruled out by their recorded
// types without being parsed.
Finding missingFinding(const PageSnapshot& home, const PageSnapshot& root,
                       const std::vector<std::string>& declaredTypes, std::size_t pagesRead) {
    const auto count = static_cast<std::int64_t>(pagesRead);
    return Finding::make(
        IssueCode::structuredDataOrganizationMissing, home.url, "",
        "None of the " + Text::countedText(count, "page", "pages") +
            " read declares an Organization as its publisher or subject.",
        htmlSource(root),
        FindingEvidence{{
            textListEvidenceItem("declared_types", "Types the home page declares",
                                 EvidenceRole::observed, htmlOrigin(root), declaredTypes,
                                 maxListedNames),
            // A count across the scan's pages; stored findings carry this origin for it.
            EvidenceItem::make("pages_checked", "Pages read", EvidenceRole::measured,
                               EvidenceOrigin::scanComparison, EvidenceValue::integer(count),
                               EvidenceUnit::items),
            documentationItem(),
        }});
}

} // namespace

std::vector<Finding> checkOrganization(const std::vector<PageSnapshot>& pages, const URL& startURL,
                                       const AnalyzerConfiguration& configuration) {
    if (!configuration.structuredDataTypes)
        return {};
    const auto start = SiteURL::normalizedString(startURL);
    if (!start)
        return {};
    // The start page must be among the pages under its normalized URL, and be a successful HTML
    // page; otherwise there is nothing to file a finding under.
    const auto home = std::ranges::find(pages, *start, &PageSnapshot::url);
    if (home == pages.end() || !home->isSuccess() || !home->isHTML())
        return {};
    const auto homeFinalURL = URL::parse(home->finalURL);
    if (!homeFinalURL || !homeFinalURL->host())
        return {};
    const std::string homeHost = hostWithoutWWW(*homeFinalURL);

    std::vector<const PageSnapshot*> read;
    for (const PageSnapshot& page : pages) {
        if (page.isSuccess() && page.isHTML() && page.pageTypeFacts)
            read.push_back(&page);
    }
    // Sorting makes the choice of root page and the order of the walk independent of the order in
    // which the pages were given.
    std::ranges::stable_sort(read, [](const PageSnapshot* a, const PageSnapshot* b) {
        return Text::standardOrderLess(a->url, b->url);
    });
    const auto root = std::ranges::find_if(read, [&homeHost](const PageSnapshot* page) {
        return isRootURL(page->url, homeHost) || isRootURL(page->finalURL, homeHost);
    });
    if (root == read.end())
        return {};
    const PageSnapshot& rootPage = **root;

    WalkState state;
    for (const PageSnapshot* page : read) {
        const PageTypeFacts& facts = *page->pageTypeFacts;
        if (declaresOrganizationOutsideJSONLD(facts))
            return {};
        const bool isHome = page->url == rootPage.url;
        // The home page is parsed even when its recorded types name no Organization, because
        // readOrganizations must check that it can be judged and fill declaredTypes.
        if (!isHome && recordedWithoutOrganization(facts))
            continue;
        const Outcome outcome = StructuredDataDocument::withDocument(
            page->jsonLD, page->finalURL, [&](const StructuredDataDocument& document) {
                return readOrganizations(document, *page, isHome, state);
            });
        if (outcome == Outcome::settled)
            return {};
    }

    if (state.found) {
        // No candidates means the Organization was seen only on other pages. A single unjudged
        // candidate also stops the finding, even beside judged ones.
        if (state.candidates.empty() ||
            std::ranges::any_of(state.candidates, [](const Candidate& c) { return !c.isJudged; }))
            return {};
        // Fewest missing groups wins, and on a tie the first in document order: with 2, 1 and 1
        // missing, the second candidate is reported.
        const auto best = std::ranges::min_element(
            state.candidates, {}, [](const Candidate& c) { return c.missing.size(); });
        return {incompleteFinding(*home, rootPage, *best)};
    }
    // A site about a person isn't expected to declare an Organization. This matches the two type
    // names exactly, without subtypes.
    const bool personal = std::ranges::any_of(state.declaredTypes, [](const std::string& type) {
        return type == "Person" || type == "ProfilePage";
    });
    if (personal)
        return {};
    return {missingFinding(*home, rootPage, state.declaredTypes, read.size())};
}

} // namespace vantorel

// Both fields go into the hash, as both take part in Seen's equality, so the judged and unjudged
// meeting of one entity remain separate keys.
std::size_t std::hash<vantorel::OrganizationCheck::Seen>::operator()(
    const vantorel::OrganizationCheck::Seen& seen) const noexcept {
    std::size_t seed = 0;
    vantorel::hashCombineValue(seed, seen.entity);
    vantorel::hashCombineValue(seed, seen.isJudged);
    return seed;
}
