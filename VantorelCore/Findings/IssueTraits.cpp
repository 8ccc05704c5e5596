#include <VantorelCore/Findings/IssueTraits.h>

#include <cstddef>

namespace vantorel {

namespace {

// The words the rows' traits column is written in.
namespace rows {

using enum Severity;

constexpr IssueTraits plain{};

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
