/*
 * Builds the sentences shown for failures and the file names proposed for exports. userMessage
 * tries the known error types in turn and falls back to one fixed text. The export functions pick
 * a kind and an extension, and fileName joins them to the site part and the UTC start day. A
 * website name that differs from the project's own passes through fileNameSafe first; a plain host
 * is used as it is.
 */
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelEngine/Engine/ScanEngineError.h>
#include <VantorelModel/App/ScanDatabaseOpenError.h>
#include <VantorelModel/App/UserMessages.h>
#include <VantorelModel/App/WebsiteName.h>
#include <VantorelStore/Store/ScanStoreError.h>

#include <algorithm>
#include <chrono>

namespace vantorel {
namespace {

std::string parseErrorMessage(const SiteURL::ParseError& error) {
    using Case = SiteURL::ParseError::Case;
    switch (error.errorCase()) {
    case Case::empty:
        return "Enter a website address, such as example.com or localhost:3000.";
    case Case::missingHost:
        return "That address has no domain name.";
    case Case::containsCredentials:
        return "Remove the user name and password from the address.";
    case Case::malformed:
        return "That doesn't look like a website address.";
    case Case::unsupportedScheme:
        return "Vantorel scans http and https websites, not " + error.scheme() + ": addresses.";
    }
    // The switch has no default, so a compiler can warn when a new case lacks a sentence; this
    // line covers a value outside the enum.
    return Error::unexpectedText;
}

std::string storeErrorMessage(const ScanStoreError& error) {
    using Case = ScanStoreError::Case;
    switch (error.errorCase()) {
    case Case::scanNotFound:
    case Case::projectNotFound:
        return "That scan no longer exists.";
    case Case::databaseFromNewerVersion:
        return ScanDatabaseOpenError::newerVersionText;
    case Case::scanNotRunning:
    case Case::invalidCursor:
    case Case::notAScanDatabase:
        return "Vantorel could not read its scan database.";
    }
    return Error::unexpectedText;
}

// The width counts digits without the sign: 7 at width 2 gives "07", and -5 at width 4 gives
// "-0005".
std::string zeroPadded(std::int64_t value, std::size_t width) {
    std::string text = Text::integerText(value < 0 ? -value : value);
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return value < 0 ? "-" + text : text;
}

// The bare host as before, unless the sidebar names the website otherwise.
std::string siteNamePart(const ScanRecord& scan, const std::vector<Project>& projects) {
    // A scan whose project is not in the list takes its name from its start URL below.
    const auto project = std::find_if(projects.begin(), projects.end(), [&](const Project& listed) {
        return listed.id == scan.projectID;
    });
    if (project != projects.end()) {
        if (const std::string name = websiteName(*project, projects); name != project->name)
            return fileNameSafe(name);
    }
    const std::optional<URL> url = URL::parse(scan.startURL);
    return url && url->host() && !url->host()->empty() ? *url->host() : "scan";
}

std::string fileName(const ScanRecord& scan, const std::vector<Project>& projects, const char* kind,
                     const char* extension) {
    return siteNamePart(scan, projects) + "-" + kind + "-" + utcCalendarDate(scan.startedAt) + "." +
           extension;
}

bool keepsInFileName(char32_t c) {
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_' || c == '-';
    // Letters, marks and digits of any script; never controls, format
    // characters (bidirectional overrides), spaces or symbols.
    return Text::isAlphanumeric(c);
}

} // namespace

// The casts look at the runtime type, so a ScanDatabaseOpenError, which derives from Error
// directly, ends at the fixed text.
std::string userMessage(const std::exception& error) {
    if (const auto* parse = dynamic_cast<const SiteURL::ParseError*>(&error))
        return parseErrorMessage(*parse);
    if (const auto* engine = dynamic_cast<const ScanEngineError*>(&error))
        return engine->description();
    if (const auto* store = dynamic_cast<const ScanStoreError*>(&error))
        return storeErrorMessage(*store);
    return Error::unexpectedText;
}

std::string userMessage(const std::exception_ptr& error) {
    try {
        // A null pointer must not be rethrown, so it skips to the fixed text, as does anything not
        // derived from std::exception.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return userMessage(caught);
    } catch (...) {
    }
    return Error::unexpectedText;
}

std::string utcCalendarDate(Date date) {
    // floor rounds towards the past, so one second before the 1970 epoch gives 1969-12-31, where
    // truncation would give 1970-01-01.
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(date)};
    return zeroPadded(static_cast<int>(day.year()), 4) + "-" +
           zeroPadded(static_cast<unsigned>(day.month()), 2) + "-" +
           zeroPadded(static_cast<unsigned>(day.day()), 2);
}

std::string exportFileName(const ScanRecord& scan, ExportFormat format,
                           const std::vector<Project>& projects) {
    switch (format) {
    case ExportFormat::json:
        return fileName(scan, projects, "audit", "json");
    case ExportFormat::findingsCSV:
        return fileName(scan, projects, "findings", "csv");
    case ExportFormat::pagesCSV:
        return fileName(scan, projects, "pages", "csv");
    }
    return fileName(scan, projects, "audit", "json");
}

std::string comparisonExportFileName(const ScanRecord& head, const std::vector<Project>& projects) {
    return fileName(head, projects, "comparison", "json");
}

std::string fileNameSafe(std::string_view name) {
    // The limit covers the site part alone. An export name runs longer: "-audit-2024-03-05.json"
    // adds 22 bytes.
    constexpr std::size_t maxBytes = 100;
    std::string safe;
    std::size_t offset = 0;
    while (offset < name.size()) {
        const std::size_t start = offset;
        const auto c = Text::nextCodePoint(name, offset);
        if (!c)
            break;
        // In "example.com:3000/a" the colon and the slash become hyphens, giving
        // "example.com-3000-a". No replacement is added where the text already ends in a hyphen.
        if (keepsInFileName(*c))
            safe.append(name.substr(start, offset - start));
        else if (!safe.ends_with('-'))
            safe += '-';
    }
    const auto trimmed = [](std::string text) {
        const std::size_t first = text.find_first_not_of("-.");
        if (first == std::string::npos)
            return std::string();
        // For "-.ab.-" the first kept position is 2 and the last is 3, so two characters remain.
        // The search from the end cannot fail once the one from the start has succeeded.
        return text.substr(first, text.find_last_not_of("-.") - first + 1);
    };
    // Trimming first keeps leading separators from using up the bytes; trimming again removes one
    // the cut leaves at the end, as when byte 100 is a hyphen.
    safe = trimmed(Text::cutToUTF8Bytes(trimmed(std::move(safe)), maxBytes));
    return safe.empty() ? std::string("scan") : safe;
}

} // namespace vantorel
