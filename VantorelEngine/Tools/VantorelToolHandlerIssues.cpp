/*
 * Answers a request for the findings of one scan and defines how a finding looks in JSON. The
 * arguments become a FindingFilter, the store returns one page of findings with a total and a
 * cursor, and the indexability of the URLs on that page is then looked up before the findings are
 * written. An argument that is refused throws ArgumentError, and a scan that is still running
 * throws ScanEngineError before the findings are queried. The list and code helpers at the end
 * work on findings already in memory and do not touch the store.
 */
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelEngine/Tools/ArgumentError.h>
#include <VantorelEngine/Tools/ToolAnswerJSON.h>
#include <VantorelEngine/Tools/VantorelToolHandler.h>
#include <VantorelMCP/JSON/JSONValueTree.h>

namespace vantorel {

namespace {

// The raw values of every case, in declaration order, joined with ", ".
template <typename E>
const std::string& knownValues() {
    // Built on the first call for each enumeration type and kept for the life of the program, so
    // the returned reference stays valid.
    static const std::string text = [] {
        std::vector<std::string_view> names;
        for (const auto value : allCases<E>())
            names.push_back(rawValue(value));
        return joinedText(names, ", ");
    }();
    return text;
}

// A value of the enumeration named exactly by the argument; an unknown text
// is refused with the list of the known ones ("Known codes: …").
template <typename E>
std::optional<E> enumeratedArgument(std::string_view name, std::string_view knownWhat,
                                    const VantorelToolHandler::Arguments& arguments) {
    const auto text = VantorelToolHandler::optionalString(name, arguments);
    // An argument left out is not an error; the caller's filter field simply stays empty.
    if (!text)
        return std::nullopt;
    if (const auto value = fromRawValue<E>(*text))
        return value;
    // For issue_code with the text foo, the message reads: Unknown issue_code "foo". Known codes:
    // followed by the joined list and a full stop.
    throw ArgumentError("Unknown " + std::string(name) + " \"" + *text + "\". Known " +
                        std::string(knownWhat) + ": " + knownValues<E>() + ".");
}

} // namespace

JSONValue VantorelToolHandler::getSEOIssues(const Arguments& arguments) const {
    const auto scanID = optionalString("scan_id", arguments);
    if (!scanID)
        throw ArgumentError("scan_id must not be empty.");
    auto& store = engine().store();
    // The scan is looked up before any filter is read, so a wrong id is
    // what the agent hears about first.
    if (store.scan(*scanID).status == ScanStatus::running)
        throw ScanEngineError::scanStillRunning(*scanID);

    FindingFilter filter;
    if (const auto severity = optionalString("severity", arguments)) {
        filter.severity = fromRawValue<Severity>(*severity);
        // An argument left out does not reach this branch, so an empty result here can only mean a
        // text that names no severity.
        if (!filter.severity)
            throw ArgumentError("severity must be one of critical, high, warning, info.");
    }
    filter.code = enumeratedArgument<IssueCode>("issue_code", "codes", arguments);
    filter.urlContains = optionalString("url_contains", arguments);
    filter.category = enumeratedArgument<IssueCategory>("category", "categories", arguments);
    // The condition tests whether the argument was given, not its value. So page_indexable false
    // still sets a filter, notIndexable, and only a missing argument leaves pageIndexability
    // empty.
    if (const auto indexable = boolean("page_indexable", arguments))
        filter.pageIndexability =
            *indexable ? PageIndexabilityFilter::indexable : PageIndexabilityFilter::notIndexable;
    filter.pageIndexingStatus =
        enumeratedArgument<PageIndexingStatus::Status>("page_indexing_status", "values", arguments);
    // A limit left out becomes 100; 1 and 500 are the bounds given to the argument reader.
    const std::int64_t limit = integer("limit", arguments, 1, 500).value_or(100);
    const auto cursor = optionalString("cursor", arguments);

    const FindingPage page = store.findings(*scanID, filter, cursor, limit);
    // Only the pages this page of findings is about.
    std::set<std::string> urls;
    // The set drops repeats, so three findings on two URLs ask the store about two pages.
    for (const auto& finding : page.findings)
        urls.insert(finding.url);
    const auto indexability = store.indexability(*scanID, urls);
    JSONValue::Array findings;
    findings.reserve(page.findings.size());
    for (const auto& finding : page.findings)
        findings.push_back(findingJSON(finding, PageIndexability::context(finding, indexability)));
    // The total is the store's figure, not the length of the list written here.
    return JSONValue::object({
        {"scan_id", *scanID},
        {"total", page.total},
        {"findings", std::move(findings)},
        {"next_cursor", ToolAnswerJSON::orNull(page.nextCursor)},
    });
}

JSONValue
VantorelToolHandler::findingJSON(const Finding& finding,
                                 const std::optional<PageIndexability>& pageIndexability) {
    // The texts come from the catalog, so a reworded text reaches old scans too.
    const IssueDescriptor& described = descriptor(finding.code);
    // Both stay null when nothing is known about the page's indexability. A known page gets a
    // boolean and an array, so an empty array means no reasons and null means not known.
    JSONValue indexable = nullptr;
    JSONValue reasons = nullptr;
    if (pageIndexability) {
        indexable = pageIndexability->isIndexable();
        JSONValue::Array names;
        for (const auto reason : pageIndexability->reasons)
            names.emplace_back(rawValue(reason));
        reasons = std::move(names);
    }
    // The severity is the one recorded with the finding, while category, title, explanation and
    // remediation are read from the catalog.
    return JSONValue::object({
        {"code", rawValue(finding.code)},
        {"severity", rawValue(finding.severity)},
        {"category", rawValue(described.category)},
        {"title", described.title},
        {"url", finding.url},
        {"subject", finding.subject},
        {"detail", finding.detail},
        {"explanation", described.explanation},
        {"remediation", described.remediation},
        {"source", ToolAnswerJSON::orNull(finding.source ? std::optional(rawValue(*finding.source))
                                                         : std::nullopt)},
        {"agent_relevant", isAgentRelevant(finding.code)},
        {"page_indexable", std::move(indexable)},
        {"page_indexability_reasons", std::move(reasons)},
        {"evidence", evidenceJSON(finding.evidence)},
    });
}

// Writes the first listedEntriesLimit findings in the order given. The list carries no sign that
// it was cut, so a caller that needs the full number has to report it separately.
JSONValue VantorelToolHandler::findingListJSON(const std::vector<Finding>& findings,
                                               const IndexabilityByURL& pageIndexability) {
    JSONValue::Array list;
    const std::size_t count = std::min(findings.size(), listedEntriesLimit);
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(
            findingJSON(findings[i], PageIndexability::context(findings[i], pageIndexability)));
    return list;
}

// Evidence that is absent and evidence that fails to write both give null, so one bad record does
// not cost the caller the rest of the finding.
JSONValue VantorelToolHandler::evidenceJSON(const std::optional<FindingEvidence>& evidence) {
    if (!evidence)
        return nullptr;
    // The value its stored text reads back as, written without the text.
    try {
        // The tree takes the place of a text writer. It is taken only after writeJSON has
        // returned, so a half-written tree is dropped when writing throws.
        JSONValueTree tree;
        evidence->writeJSON(tree);
        return tree.take();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Collects the distinct codes found on one page. The URL must match character for character, and
// codes that apply to the whole site are left out even when they were recorded under this URL.
std::set<IssueCode> VantorelToolHandler::findingCodes(const std::string& url,
                                                      const std::vector<Finding>& findings) {
    std::set<IssueCode> codes;
    for (const auto& finding : findings) {
        if (finding.url == url && !isSiteWide(finding.code))
            codes.insert(finding.code);
    }
    return codes;
}

} // namespace vantorel
