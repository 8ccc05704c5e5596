/*
 * Supplies each tool's description as a string built on first call and kept, so the returned
 * references stay valid. Five are plain copies of fixed texts; those for getSEOIssues() and
 * inspectPage() are assembled with explanations and enum values from the core, so that the manuals
 * use the same words as the results.
 */
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelCore/SiteModel/PageIndexingStatus.h>
#include <VantorelMCP/Tools/MCPToolDescriptions.h>

#include <string_view>

namespace vantorel::MCPToolDescriptions {

namespace {

#include <VantorelMCP/Tools/MCPToolDescriptionTexts.inc>

// Puts the text of each enum case in a row with ", " between them: texts "a" and "b" give "a, b".
// The separator is added only once something has been written, so none leads or trails.
template <typename E, typename Text>
std::string joined(Text text) {
    std::string out;
    for (const auto value : allCases<E>()) {
        if (!out.empty())
            out += ", ";
        out += text(value);
    }
    return out;
}

} // namespace

const std::string& scanWebsite() {
    static const std::string text(scanWebsiteText);
    return text;
}

const std::string& listScans() {
    static const std::string text(listScansText);
    return text;
}

const std::string& getScanSummary() {
    static const std::string text(getScanSummaryText);
    return text;
}

const std::string& getSEOIssues() {
    static const std::string text = std::string(getSEOIssuesOpening) +
                                    std::string(PageIndexability::explanation) +
                                    std::string(getSEOIssuesRest);
    return text;
}

const std::string& inspectPage() {
    using Status = PageIndexingStatus::Status;
    using Qualifier = PageIndexingStatus::Qualifier;
    using Check = PageIndexingStatus::Check;
    // The fixed text runs straight into the list of statuses, so it has to end in a way that
    // introduces them. Statuses and qualifiers are written as the raw value with the label in
    // brackets, checks as the raw value alone.
    static const std::string text =
        std::string(inspectPageText) + joined<Status>([](Status status) {
            return std::string(rawValue(status)) + " (" + std::string(label(status)) + ")";
        }) +
        ". Qualifiers: " + joined<Qualifier>([](Qualifier qualifier) {
            return std::string(rawValue(qualifier)) + " (" + std::string(label(qualifier)) + ")";
        }) +
        ". not_evaluated lists checks the status needed but the scan didn't run: " +
        joined<Check>([](Check check) { return std::string(rawValue(check)); }) +
        "; a live inspection reads no robots.txt and keeps no scan facts, so every check is "
        "listed as not evaluated unless a finding shows it. " +
        std::string(PageIndexingStatus::explanation);
    return text;
}

const std::string& verifyURLs() {
    static const std::string text(verifyURLsText);
    return text;
}

const std::string& compareScans() {
    static const std::string text(compareScansText);
    return text;
}

} // namespace vantorel::MCPToolDescriptions
