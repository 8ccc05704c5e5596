#include <VantorelCore/Findings/IssueTraits.h>

#include <cstddef>

namespace vantorel {

namespace {

// The words the rows' traits column is written in.
namespace rows {

using enum Severity;

constexpr IssueTraits plain{};
constexpr IssueTraits siteCondition{.siteCondition = true};
constexpr IssueTraits siteWide{.siteWide = true};
constexpr IssueTraits javaScriptDependencySignal{.javaScriptDependencySignal = true};
constexpr IssueTraits agentRelevant{.agentRelevant = true};
constexpr IssueTraits wholeLinkGraph{.wholeLinkGraph = true, .basis = IssueBasis::wholeCrawl};
constexpr IssueTraits answer{.basis = IssueBasis::answer};
constexpr IssueTraits siteAnswer{.basis = IssueBasis::siteAnswer};
constexpr IssueTraits siteFiles{.basis = IssueBasis::siteFiles};
constexpr IssueTraits rendering{.basis = IssueBasis::rendering};
constexpr IssueTraits renderAttempt{.basis = IssueBasis::renderAttempt};
constexpr IssueTraits wholeCrawl{.basis = IssueBasis::wholeCrawl};
constexpr IssueTraits resourceCheck{.basis = IssueBasis::resourceCheck};

template <typename... Keys>
constexpr IssueTraits otherURLs(Keys... keys) {
    static_assert(sizeof...(Keys) >= 1 && sizeof...(Keys) <= 3);
    return {.basis = IssueBasis::otherURLs, .decidingURLKeys = {std::string_view(keys)...}};
}

constexpr IssueTraits operator|(const IssueTraits& a, const IssueTraits& b) {
    return {
        .siteCondition = a.siteCondition || b.siteCondition,
        .siteWide = a.siteWide || b.siteWide,
        .javaScriptDependencySignal = a.javaScriptDependencySignal || b.javaScriptDependencySignal,
        .agentRelevant = a.agentRelevant || b.agentRelevant,
        .wholeLinkGraph = a.wholeLinkGraph || b.wholeLinkGraph,
        // A row names one basis; plain leaves the default.
        .basis = a.basis != IssueBasis::page ? a.basis : b.basis,
        .decidingURLKeys = a.basis != IssueBasis::page ? a.decidingURLKeys : b.decidingURLKeys,
        .alsoAllowed = a.alsoAllowed ? a.alsoAllowed : b.alsoAllowed,
    };
}

constexpr IssueTraits alsoAllows(Severity severity) {
    return IssueTraits{.alsoAllowed = severity};
}

constexpr IssueTraits table[] = {
#define VANTOREL_ISSUE(code, raw, severity, category, traits, ...) traits,
#include <VantorelCore/Findings/IssueCatalog.inc>
#undef VANTOREL_ISSUE
};

} // namespace rows

} // namespace

const IssueTraits& issueTraits(IssueCode code) {
    return rows::table[static_cast<std::size_t>(code)];
}

} // namespace vantorel
