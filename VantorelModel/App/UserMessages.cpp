#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelEngine/Engine/ScanEngineError.h>
#include <VantorelModel/App/UserMessages.h>
#include <VantorelStore/Store/ScanStoreError.h>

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
    return Error::unexpectedText;
}

std::string storeErrorMessage(const ScanStoreError& error) {
    using Case = ScanStoreError::Case;
    switch (error.errorCase()) {
    case Case::scanNotFound:
    case Case::projectNotFound:
        return "That scan no longer exists.";
    case Case::databaseFromNewerVersion:
        return "Your scans were saved by a newer version of Vantorel. Update the app to open them.";
    case Case::scanNotRunning:
    case Case::invalidCursor:
    case Case::notAScanDatabase:
        return "Vantorel could not read its scan database.";
    }
    return Error::unexpectedText;
}

std::string zeroPadded(std::int64_t value, std::size_t width) {
    std::string text = Text::integerText(value < 0 ? -value : value);
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return value < 0 ? "-" + text : text;
}

std::string fileName(const ScanRecord& scan, const char* kind, const char* extension) {
    const std::optional<URL> url = URL::parse(scan.startURL);
    const std::string host = url && url->host() && !url->host()->empty() ? *url->host() : "scan";
    return host + "-" + kind + "-" + utcCalendarDate(scan.startedAt) + "." + extension;
}

} // namespace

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
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return userMessage(caught);
    } catch (...) {
    }
    return Error::unexpectedText;
}

std::string utcCalendarDate(Date date) {
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(date)};
    return zeroPadded(static_cast<int>(day.year()), 4) + "-" +
           zeroPadded(static_cast<unsigned>(day.month()), 2) + "-" +
           zeroPadded(static_cast<unsigned>(day.day()), 2);
}

std::string exportFileName(const ScanRecord& scan, ExportFormat format) {
    switch (format) {
    case ExportFormat::json:
        return fileName(scan, "audit", "json");
    case ExportFormat::findingsCSV:
        return fileName(scan, "findings", "csv");
    case ExportFormat::pagesCSV:
        return fileName(scan, "pages", "csv");
    }
    return fileName(scan, "audit", "json");
}

std::string comparisonExportFileName(const ScanRecord& head) {
    return fileName(head, "comparison", "json");
}

} // namespace vantorel
