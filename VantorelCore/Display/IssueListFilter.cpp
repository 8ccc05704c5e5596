/*
 * Decides whether one finding belongs in the filtered issue list. The conditions are joined by
 * "and", and the plain comparisons run before the text search, which has to normalise several
 * strings.
 */
#include <VantorelCore/Display/IssueListFilter.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>

namespace vantorel {

namespace {

// Lower-cased and composed, so that canonically equivalent spellings match.
std::string searchForm(std::string_view text) {
    // Composing comes last so that the result is in composed form whatever lower-casing produced.
    // The query and the searched texts must both pass through here, or equivalent spellings would
    // not meet.
    return Text::nfc(Text::lowercased(text));
}

} // namespace

bool IssueListFilter::matches(const Finding& finding,
                              const std::optional<PageIndexability>& pageIndexability) const {
    if (!scope.includesFinding(finding))
        return false;
    if (severity && finding.severity != *severity)
        return false;
    if (code && finding.code != *code)
        return false;
    if (indexability &&
        !vantorel::matches(*indexability, pageIndexability ? &*pageIndexability : nullptr))
        return false;
    const std::string needle = searchForm(Text::trimWhitespace(query));
    if (needle.empty())
        return true;
    // The fields are searched one by one, so a query cannot match across the end of one and the
    // start of the next.
    return searchForm(finding.url).find(needle) != std::string::npos ||
           searchForm(finding.detail).find(needle) != std::string::npos ||
           searchForm(descriptor(finding.code).title).find(needle) != std::string::npos;
}

} // namespace vantorel
