/*
 * Turns one scan's loaded findings into what the issues screen shows: filtered and sorted rows,
 * picker entries with counts, empty states, inspector content and the context menu. A finding's
 * position in the loaded findings is the thread through it: visibleRows() stores it as the row id,
 * FindingSortKeys looks up ranks by it, and inspectorContent() uses it to fetch the finding again.
 * Rows and sort keys must therefore come from the same findings, and both point into them rather
 * than copy them. Scope and issue code live in AppModel while the other filters live in
 * IssuesViewState, so resetting filters writes to both.
 */
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelModel/App/AppModel.h>
#include <VantorelModel/Screens/IssuesViewState.h>
#include <VantorelModel/Screens/LocaleServices.h>

#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace vantorel {

namespace {

IssueCategory categoryOf(const Finding& finding) {
    return descriptor(finding.code).category;
}

// The rank is the severity's position in allCases, so ascending order follows that listing. A
// value missing from the list gets 0 and ties with the first case.
std::int64_t severityRank(Severity severity) {
    const auto cases = allCases<Severity>();
    const auto found = std::find(cases.begin(), cases.end(), severity);
    return found == cases.end() ? 0 : found - cases.begin();
}

// Maps title, url and detail to slots 0, 1 and 2, which relies on their being declared in a row
// after severityRank. The key must be a text key: for severityRank the unsigned subtraction would
// wrap to a huge index.
std::size_t textKeyIndex(FindingSortKey key) {
    return static_cast<std::size_t>(key) - static_cast<std::size_t>(FindingSortKey::title);
}

// Ranks of `texts` under the localized comparison: equal texts share a
// rank. Each distinct text gets one sort key, since many findings share a
// URL or a detail, and the keys compare as bytes.
std::vector<std::int64_t> localizedRanks(const std::vector<std::string_view>& texts,
                                         const LocaleServices& locale) {
    // The map's keys are views of the caller's texts, so those must stay alive and unchanged
    // during the call.
    std::unordered_map<std::string_view, std::size_t> distinctIndex;
    std::vector<std::string> keys;
    std::vector<std::size_t> textToDistinct(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // keys.size() is the index the new key will get, so the push has to follow directly when
        // the text is new. For the texts b, a, b this builds two keys and the mapping 0, 1, 0.
        const auto [it, added] = distinctIndex.try_emplace(texts[i], keys.size());
        if (added)
            keys.push_back(locale.localizedSortKey(texts[i]));
        textToDistinct[i] = it->second;
    }
    // Indices are sorted instead of the keys themselves, because textToDistinct refers to the keys
    // by their original positions.
    std::vector<std::size_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<std::int64_t> distinctRank(keys.size());
    std::int64_t rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Different texts can have equal sort keys, so the rank rises only where the key changes.
        // Sorted keys k1, k1, k2 give ranks 0, 0, 1, and the first two texts count as a tie for
        // the next sort key to settle.
        if (i > 0 && keys[order[i - 1]] != keys[order[i]])
            ++rank;
        distinctRank[order[i]] = rank;
    }
    std::vector<std::int64_t> ranks(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        ranks[i] = distinctRank[textToDistinct[i]];
    return ranks;
}

} // namespace

// From severity ascending, title ascending, a click on title gives title ascending, severity
// ascending; a second click gives title descending, severity ascending. A key that was not in
// front starts ascending even if it stood further back as descending.
FindingSortOrder afterHeaderClick(const FindingSortOrder& order, FindingSortKey key) {
    FindingSortOrder result;
    if (!order.empty() && order.front().key == key)
        result.push_back({key, !order.front().ascending});
    else
        result.push_back({key, true});
    // The clicked key's old entry is dropped, since it now stands in front; the others keep their
    // order and direction.
    for (const FindingSortComparator& comparator : order) {
        if (comparator.key != key)
            result.push_back(comparator);
    }
    return result;
}

FindingSortKeys::FindingSortKeys(const std::vector<Finding>& findings, const LocaleServices& locale)
    : m_findings(&findings)
    , m_locale(&locale) {}

// Fills the key's slot on the first request and returns the stored vector afterwards. This const
// method writes to m_ranks without a lock, so one object must not be used from several threads at
// once. The ranks are not refreshed if the findings change; new findings need a new object.
const std::vector<std::int64_t>& FindingSortKeys::ranks(FindingSortKey key) const {
    auto& slot = m_ranks[textKeyIndex(key)];
    if (!slot) {
        std::vector<std::string_view> texts;
        texts.reserve(m_findings->size());
        // Each finding adds exactly one text, which keeps rank i belonging to finding i.
        for (const Finding& finding : *m_findings) {
            switch (key) {
            case FindingSortKey::title:
                texts.emplace_back(descriptor(finding.code).title);
                break;
            case FindingSortKey::url:
                texts.emplace_back(finding.url);
                break;
            case FindingSortKey::detail:
            // compare() handles severityRank before it asks for ranks, so this label only
            // completes the switch.
            case FindingSortKey::severityRank:
                texts.emplace_back(finding.detail);
                break;
            }
        }
        slot = localizedRanks(texts, *m_locale);
    }
    return *slot;
}

// Both positions index the loaded findings, not the visible rows, and are not checked against
// their number. Severity is ranked directly on each call; text keys go through the cached ranks.
int FindingSortKeys::compare(FindingSortKey key, std::size_t a, std::size_t b) const {
    std::int64_t left = 0;
    std::int64_t right = 0;
    if (key == FindingSortKey::severityRank) {
        left = severityRank((*m_findings)[a].severity);
        right = severityRank((*m_findings)[b].severity);
    } else {
        const auto& keyRanks = ranks(key);
        left = keyRanks[a];
        right = keyRanks[b];
    }
    return left < right ? -1 : (left > right ? 1 : 0);
}

IssueListFilter issueListFilter(const IssueScope& scope, std::optional<IssueCode> code,
                                const IssuesViewState& state) {
    IssueListFilter filter;
    filter.scope = scope;
    filter.severity = state.severity;
    filter.code = code;
    filter.query = state.search;
    filter.indexability = state.indexability;
    return filter;
}

// `keys` must have been made from content.findings, because row ids are passed to it as positions.
// The rows hold pointers into that vector and become invalid when it is replaced or reallocated.
std::vector<FindingRow> visibleRows(const ScanContent& content, const IssueScope& scope,
                                    std::optional<IssueCode> code, const IssuesViewState& state,
                                    const FindingSortKeys& keys) {
    const IssueListFilter filter = issueListFilter(scope, code, state);
    std::vector<FindingRow> rows;
    // The id is taken before filtering: if only findings 2 and 5 pass, the rows have ids 2 and 5,
    // so a selection keeps naming the same finding while filters change.
    for (std::size_t position = 0; position < content.findings.size(); ++position) {
        const Finding& finding = content.findings[position];
        if (filter.matches(finding, PageIndexability::context(finding, content.indexability)))
            rows.push_back({static_cast<std::int64_t>(position), &finding});
    }
    if (state.sortOrder.empty())
        return rows;
    // The first comparator that tells two rows apart decides. Direction is applied only to a
    // nonzero result, so full ties return false in either direction, which the sort requires of
    // its predicate, and the stable sort leaves them in loaded order.
    std::stable_sort(rows.begin(), rows.end(), [&](const FindingRow& a, const FindingRow& b) {
        for (const FindingSortComparator& comparator : state.sortOrder) {
            const int order = keys.compare(comparator.key, static_cast<std::size_t>(a.id),
                                           static_cast<std::size_t>(b.id));
            if (order != 0)
                return comparator.ascending ? order < 0 : order > 0;
        }
        return false;
    });
    return rows;
}

// A scope other than SEO counts as a filter, because SEO is the scope clearFilters() returns to.
// Sort order and selection do not count.
bool hasActiveFilter(const IssueScope& scope, std::optional<IssueCode> code,
                     const IssuesViewState& state) {
    return !scope.isSEO() || state.severity || code || state.indexability || !state.search.empty();
}

std::vector<ScopePickerEntry> scopePickerEntries(const std::vector<Finding>& findings,
                                                 const LocaleServices& locale) {
    const auto counts = IssueScope::counts(findings);
    std::vector<ScopePickerEntry> entries;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const auto& [scope, count] = counts[i];
        // A divider sets off the agent readiness entry wherever it stands, and also the second
        // entry when there are more than two. With just two entries, the second gets one only if
        // it is agent readiness.
        const bool isAgentReadiness =
            scope.singleCategory() == std::optional(IssueCategory::agentReadiness);
        entries.push_back({scope, scope.title() + " (" + locale.groupedInteger(count) + ")",
                           isAgentReadiness || (i == 1 && counts.size() > 2)});
    }
    return entries;
}

std::vector<SeveritySegment> severitySegments(const std::vector<Finding>& findings,
                                              const IssueScope& scope,
                                              const LocaleServices& locale) {
    const auto counts = scope.severityCounts(findings);
    std::int64_t total = 0;
    for (const auto& [severity, count] : counts)
        total += count;
    std::vector<SeveritySegment> segments{{std::nullopt, "All " + locale.groupedInteger(total)}};
    // Going through allCases instead of the counts gives each severity a segment, with 0 where the
    // scope has none, so segments don't come and go with the findings.
    for (const Severity severity : allCases<Severity>()) {
        const std::string_view word = severity == Severity::warning ? "Warnings" : label(severity);
        const auto found = counts.find(severity);
        const std::int64_t count = found == counts.end() ? 0 : found->second;
        segments.push_back({severity, std::string(word) + " " + locale.groupedInteger(count)});
    }
    return segments;
}

std::vector<CodePickerEntry> codePickerEntries(const std::vector<Finding>& findings,
                                               const IssueScope& scope) {
    std::vector<CodePickerEntry> entries{{std::nullopt, "All issue types", false}};
    // Only the first code gets a divider, which parts "All issue types" from the codes. A scope
    // without codes leaves just that one entry.
    bool first = true;
    for (const IssueCode code : scope.codes(findings)) {
        entries.push_back({code, descriptor(code).title, first});
        first = false;
    }
    return entries;
}

std::vector<PagesPickerEntry> pagesPickerEntries(const ScanContent& content,
                                                 const IssueScope& scope,
                                                 const LocaleServices& locale) {
    const auto counts = scope.indexabilityCounts(content.findings, content.indexability);
    std::vector<PagesPickerEntry> entries{{std::nullopt, "All pages", false}};
    bool first = true;
    // A filter missing from the counts is still offered, with "(0)" in its title.
    for (const PageIndexabilityFilter filter : allCases<PageIndexabilityFilter>()) {
        const auto found = counts.find(filter);
        const std::int64_t count = found == counts.end() ? 0 : found->second;
        entries.push_back({filter,
                           std::string(label(filter)) + " (" + locale.groupedInteger(count) + ")",
                           first});
        first = false;
    }
    return entries;
}

EmptyStateTexts emptyStateTexts(IssuesEmptyState state) {
    switch (state) {
    case IssuesEmptyState::noIssues:
        return {"No issues", "checkmark.seal", "This scan found nothing to fix.", std::nullopt};
    case IssuesEmptyState::noAgentReadinessFindings:
        return {"No agent readiness findings", "checkmark.seal",
                "robots.txt raised nothing for the documented AI, search and preview agents, or "
                "this scan was made before these checks. The Overview shows what robots.txt asks "
                "of each agent class.",
                "Show SEO Issues"};
    case IssuesEmptyState::noSEOIssues:
        return {"No SEO issues", "checkmark.seal",
                "This scan found nothing to fix. Its agent readiness findings are listed "
                "separately.",
                "Show Agent Readiness"};
    case IssuesEmptyState::noPageRead:
        return {"No page was read", "exclamationmark.triangle",
                "This scan analyzed no page, so it says nothing about the site's issues.",
                std::nullopt};
    case IssuesEmptyState::agentReadinessNotChecked:
        return {"Agent readiness not checked", "exclamationmark.triangle",
                "This scan analyzed no page, so it says nothing about agent readiness.",
                "Show SEO Issues"};
    // Leaves the switch for the return below it, which also gives the function a result on the
    // path after the switch.
    case IssuesEmptyState::noMatchingIssues:
        break;
    }
    return {"No matching issues", "line.3.horizontal.decrease.circle",
            "Change the filters to see more.", clearFiltersTitle};
}

// The order of the checks matters: no findings at all comes first, then visible rows, then the
// causes that lie in the scope, and the filters are blamed last. A scan without a summary is not
// treated as having analyzed no page.
std::optional<IssuesEmptyState> emptyState(const ScanContent& content, const IssueScope& scope,
                                           std::size_t visibleRowCount, const ScanRecord& scan) {
    const bool analyzedNoPage = scan.summary && scan.summary->pagesAnalyzed == 0;
    if (content.findings.empty())
        return analyzedNoPage ? IssuesEmptyState::noPageRead : IssuesEmptyState::noIssues;
    if (visibleRowCount > 0)
        return std::nullopt;
    const auto isAgentReadiness = [](const Finding& finding) {
        return categoryOf(finding) == IssueCategory::agentReadiness;
    };
    // Tested over the whole scan, so this state appears only when the category is really empty,
    // not when a search or severity hides its findings.
    if (scope == IssueScope::category(IssueCategory::agentReadiness) &&
        std::none_of(content.findings.begin(), content.findings.end(), isAgentReadiness))
        return analyzedNoPage ? IssuesEmptyState::agentReadinessNotChecked
                              : IssuesEmptyState::noAgentReadinessFindings;
    // The findings are known to be nonempty here, so all_of cannot be true for lack of elements.
    // If all five findings are agent readiness, the answer is noSEOIssues even with a search
    // typed; if one of them has another category, it is noMatchingIssues.
    if (scope.isSEO() &&
        std::all_of(content.findings.begin(), content.findings.end(), isAgentReadiness))
        return IssuesEmptyState::noSEOIssues;
    return IssuesEmptyState::noMatchingIssues;
}

// The scope changes leave severity, code, pages and search as they are, so the new scope can still
// come up with no matching rows. The two states that return at once are those whose texts have no
// action title.
void runEmptyStateAction(IssuesEmptyState state, IssuesViewState& view, AppModel& model) {
    switch (state) {
    case IssuesEmptyState::noIssues:
    case IssuesEmptyState::noPageRead:
        return;
    case IssuesEmptyState::noAgentReadinessFindings:
    case IssuesEmptyState::agentReadinessNotChecked:
        model.setIssueScope(IssueScope::seo());
        return;
    case IssuesEmptyState::noSEOIssues:
        model.setIssueScope(IssueScope::category(IssueCategory::agentReadiness));
        return;
    case IssuesEmptyState::noMatchingIssues:
        clearFilters(view, model);
        return;
    }
}

// Resets the same five conditions that hasActiveFilter() tests; a filter added to one belongs in
// the other too.
void clearFilters(IssuesViewState& view, AppModel& model) {
    view.severity.reset();
    model.setIssueCodeFilter(std::nullopt);
    model.setIssueScope(IssueScope::seo());
    view.indexability.reset();
    view.search.clear();
}

// Compares against the same counts that scopePickerEntries() lists, so the current scope is one
// the picker can show. The model is written to only when the scope is not offered.
void ensureScopeIsOffered(AppModel& model, const ScanContent& content) {
    const auto offered = IssueScope::counts(content.findings);
    const IssueScope current = model.issueScope();
    if (std::none_of(offered.begin(), offered.end(),
                     [&](const auto& entry) { return entry.first == current; }))
        model.setIssueScope(IssueScope::seo());
}

// The texts are views into the findings and descriptors and must not outlive them. For the detail
// column the result can be shorter than the findings, so its indices are not row positions.
std::vector<std::string_view> findingColumnTexts(const std::vector<Finding>& findings,
                                                 FindingSortKey column) {
    std::vector<std::string_view> texts;
    if (column == FindingSortKey::severityRank)
        return texts;
    texts.reserve(findings.size());
    for (const Finding& finding : findings) {
        switch (column) {
        case FindingSortKey::severityRank:
            break;
        case FindingSortKey::title:
            texts.push_back(descriptor(finding.code).title);
            break;
        case FindingSortKey::url:
            texts.push_back(finding.url);
            break;
        case FindingSortKey::detail:
            // Searching for an empty subject would match at position 0 and add an empty text, so
            // such findings are skipped.
            if (finding.subject.empty())
                break;
            // Cuts the detail after the first occurrence of the subject. For "Links to /a (404)"
            // with subject "/a", the match is at 9 and the length 2, so the first 11 characters
            // remain: "Links to /a". Details that don't contain their subject add nothing.
            if (const std::size_t at = finding.detail.find(finding.subject);
                at != std::string::npos)
                texts.push_back(
                    std::string_view(finding.detail).substr(0, at + finding.subject.size()));
            break;
        }
    }
    return texts;
}

std::optional<FindingDetailModel> inspectorContent(const ScanContent& content,
                                                   const std::vector<FindingRow>& rows,
                                                   std::optional<std::int64_t> selection) {
    if (!selection)
        return std::nullopt;
    // The search runs over the visible rows, so a selected finding that a filter hides gives no
    // content, as does a position the current scan doesn't have.
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const FindingRow& each) { return each.id == *selection; });
    if (row == rows.end())
        return std::nullopt;
    const Finding& finding = *row->finding;
    FindingDetailModel detail;
    detail.finding = content.finding(static_cast<std::size_t>(row->id));
    // Counted over the whole scan regardless of filters, and the selected finding counts itself,
    // so the result is at least 1.
    detail.sameIssueCount =
        std::count_if(content.findings.begin(), content.findings.end(),
                      [&](const Finding& other) { return other.code == finding.code; });
    detail.context = PageIndexability::context(finding, content.indexability);
    detail.javaScriptDependency = content.javaScriptDependency;
    return detail;
}

std::optional<FindingContextMenu> contextMenu(const std::vector<FindingRow>& rows,
                                              std::int64_t rowID) {
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const FindingRow& each) { return each.id == rowID; });
    if (row == rows.end())
        return std::nullopt;
    // The address is copied into the menu, so the menu stays usable after the rows are rebuilt.
    FindingContextMenu menu;
    menu.url = row->finding->url;
    menu.code = row->finding->code;
    menu.showOnlyTitle = "Show Only \u201C" + descriptor(menu.code).title + "\u201D";
    return menu;
}

} // namespace vantorel
