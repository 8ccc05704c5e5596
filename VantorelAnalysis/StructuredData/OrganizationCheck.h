#pragma once

// Whether the site's pages declare an Organization (or a subtype) as their
// publisher or subject, and which groups of recommended properties the best
// one on the home page lacks: at most one site-wide finding. Nothing when
// the type checks are off.
//
// The pages are read in URL order and the walk stops at the first answer
// that settles it: an Organization in microdata or RDFa, a complete one on
// any page, one only referenced by @id, or a home page whose structured
// data can't be judged whole. Only the home page and pages whose recorded
// JSON-LD types name an Organization (or weren't recorded whole) are parsed.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/StructuredData/StructuredDataDocument.h>
#include <VantorelCore/URL/URL.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantorel {

std::vector<Finding> checkOrganization(const std::vector<PageSnapshot>& pages, const URL& startURL,
                                       const AnalyzerConfiguration& configuration);

namespace OrganizationCheck {

struct PropertyGroup {
    std::string_view name;
    std::vector<std::string_view> properties;
};

// In the order findings name them.
const std::vector<PropertyGroup>& organizationPropertyGroups();
// The properties through which a page declares its publisher or subject.
inline constexpr std::array<std::string_view, 6> organizationLinkProperties{
    "publisher", "mainEntity", "about", "sourceOrganization", "copyrightHolder", "provider"};
// An Organization reached only through these isn't judged: it need not be the site's own.
inline constexpr std::array<std::string_view, 2> unjudgedLinkProperties{"provider", "about"};

// One entity met in a document, judged or not: the same entity may be met
// both ways.
struct Seen {
    std::size_t entity = 0; // the entity's identity in its document
    bool isJudged = false;

    bool operator==(const Seen&) const = default;
};

// An Organization on the home page.
struct Candidate {
    std::string path;
    std::vector<std::string> types;
    std::vector<std::string> properties; // sorted
    std::vector<std::string> missing;    // property group names, in group order
    bool isJudged = false;

    bool operator==(const Candidate&) const = default;
};

enum class Outcome {
    read,    // go on with the next page
    settled, // stop the check with no finding
};

// What the walk keeps across the pages it reads.
struct WalkState {
    std::vector<std::string> declaredTypes; // of the home page
    bool found = false;
    std::vector<Candidate> candidates; // of the home page
};

// The Organization entities a document declares as a page's publisher or
// subject (at the top of a block, or behind one of the link properties),
// each with whether it is judged, in document order, each pair once.
std::vector<std::pair<const StructuredDataDocument::Entity*, bool>>
organizationEntities(const StructuredDataDocument& document);

// One page's document read into the walk's state.
Outcome readOrganizations(const StructuredDataDocument& document, const PageSnapshot& page,
                          bool isHome, WalkState& state);

// "online_presence: url, logo, sameAs".
std::string propertyGroupText(std::string_view group);

} // namespace OrganizationCheck

} // namespace vantorel

template <>
struct std::hash<vantorel::OrganizationCheck::Seen> {
    std::size_t operator()(const vantorel::OrganizationCheck::Seen& seen) const noexcept;
};
