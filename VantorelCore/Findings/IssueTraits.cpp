#include <VantorelCore/Findings/IssueTraits.h>

#include <cstddef>
#include <optional>

namespace vantorel {

namespace {

// The words the rows' traits column is written in.
namespace rows {

using enum Severity;
using enum IssueSource;

// A row's traits as its words give them: the basis stays unset until a
// word names it, so a row that names none does not compile.
struct Row {
    IssueTraits traits;
    std::optional<IssueBasis> basis;
};

constexpr Row trait(IssueTraits traits) {
    return {traits, std::nullopt};
}
constexpr Row basis(IssueBasis basis, IssueTraits traits = {}) {
    return {traits, basis};
}

constexpr Row siteCondition = trait({.siteCondition = true});
constexpr Row siteWide = trait({.siteWide = true});
constexpr Row javaScriptDependencySignal = trait({.javaScriptDependencySignal = true});
constexpr Row agentRelevant = trait({.agentRelevant = true});
constexpr Row page = basis(IssueBasis::page);
constexpr Row wholeLinkGraph = basis(IssueBasis::wholeCrawl, {.wholeLinkGraph = true});
constexpr Row answer = basis(IssueBasis::answer);
constexpr Row siteAnswer = basis(IssueBasis::siteAnswer);
constexpr Row rendering = basis(IssueBasis::rendering);
constexpr Row renderAttempt = basis(IssueBasis::renderAttempt);
constexpr Row wholeCrawl = basis(IssueBasis::wholeCrawl);
constexpr Row resourceCheck = basis(IssueBasis::resourceCheck);

template <typename... Sources>
constexpr Row siteFiles(Sources... sources) {
    static_assert(sizeof...(Sources) >= 1);
    return basis(IssueBasis::siteFiles, {.sources = IssueSources(sources...)});
}

template <typename... Sources>
constexpr Row reads(Sources... sources) {
    static_assert(sizeof...(Sources) >= 1);
    return trait({.sources = IssueSources(sources...)});
}

template <typename... Keys>
constexpr Row otherURLs(Keys... keys) {
    static_assert(sizeof...(Keys) >= 1 && sizeof...(Keys) <= 3);
    return basis(IssueBasis::otherURLs, {.decidingURLKeys = {std::string_view(keys)...}});
}

constexpr Row alsoAllows(Severity severity) {
    return trait({.alsoAllowed = severity});
}

constexpr Row operator|(const Row& a, const Row& b) {
    if (a.basis && b.basis)
        throw "an issue code names one basis";
    const IssueTraits& x = a.traits;
    const IssueTraits& y = b.traits;
    return {
        {
            .siteCondition = x.siteCondition || y.siteCondition,
            .siteWide = x.siteWide || y.siteWide,
            .javaScriptDependencySignal =
                x.javaScriptDependencySignal || y.javaScriptDependencySignal,
            .agentRelevant = x.agentRelevant || y.agentRelevant,
            .wholeLinkGraph = x.wholeLinkGraph || y.wholeLinkGraph,
            .basis = a.basis ? *a.basis : y.basis,
            .sources = x.sources | y.sources,
            .decidingURLKeys = a.basis ? x.decidingURLKeys : y.decidingURLKeys,
            .alsoAllowed = x.alsoAllowed ? x.alsoAllowed : y.alsoAllowed,
        },
        a.basis ? a.basis : b.basis,
    };
}

// Not constant for a row without a basis, which stops the build there.
constexpr IssueTraits named(const Row& row) {
    if (!row.basis)
        throw "every issue code names its basis: page, answer, siteFiles(…), …";
    IssueTraits traits = row.traits;
    traits.basis = *row.basis;
    return traits;
}

constexpr IssueTraits table[] = {
#define VANTOREL_ISSUE(code, raw, severity, category, traits, ...) named(traits),
#include <VantorelCore/Findings/IssueCatalog.inc>
#undef VANTOREL_ISSUE
};

} // namespace rows

} // namespace

const IssueTraits& issueTraits(IssueCode code) {
    return rows::table[static_cast<std::size_t>(code)];
}

} // namespace vantorel
