#pragma once

// The kinds of problem (or observation) a finding reports. The raw values are
// the stored and exported vocabulary of the whole system: the scan database,
// the exports and the MCP tools carry a code as its raw value, so they never
// change. Each code is one row of IssueCatalog.inc; this header sees only
// the rows' names (IssueCodeNames.inc, generated from the rows when the
// catalog is built), so an edit of a row's texts recompiles only what reads
// them.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <optional>
#include <string_view>

namespace vantorel {

enum class IssueCode {
#define VANTOREL_ISSUE_NAME(code, raw) code,
#include <VantorelCore/Findings/IssueCodeNames.inc>
#undef VANTOREL_ISSUE_NAME
};

template <>
struct EnumTable<IssueCode> {
    static constexpr std::array entries{
#define VANTOREL_ISSUE_NAME(code, raw) EnumEntry{IssueCode::code, raw},
#include <VantorelCore/Findings/IssueCodeNames.inc>
#undef VANTOREL_ISSUE_NAME
    };
};

inline constexpr std::size_t issueCodeCount = caseCount<IssueCode>();

// Exact, case-sensitive lookup through a map built once; any other text
// (another case of letters, surrounding spaces, a case name) gives nullopt.
std::optional<IssueCode> issueCodeFromRawValue(std::string_view raw);

// The page findings by which a page counts as depending on JavaScript.
bool isJavaScriptDependencySignal(IssueCode code);

// Findings that describe the whole site's reachability; URL verification
// leaves them out of the findings it attributes to one URL.
bool isSiteCondition(IssueCode code);

// The codes about the whole site rather than one page; their findings never
// get a page context.
bool isSiteWide(IssueCode code);

// The codes decided by the links other pages point at a URL (inbound links,
// orphans, click depth): a scan that did not reach every page saw only some
// of those links.
bool dependsOnWholeLinkGraph(IssueCode code);

// Codes travel as their raw value; the lookup goes through the map above.
template <>
struct JSONCoding<IssueCode> {
    static IssueCode decode(const Json& value);
    static Json encode(IssueCode code) { return std::string(rawValue(code)); }
};

} // namespace vantorel
