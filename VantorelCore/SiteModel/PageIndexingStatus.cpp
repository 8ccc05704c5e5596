#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/HTTPFacts/HTTPStatusClass.h>
#include <VantorelCore/JSON/JSONTreeReader.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/SiteModel/PageContext.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelCore/SiteModel/PageIndexingStatus.h>
#include <VantorelCore/Text/JoinedText.h>

#include <algorithm>

namespace vantorel {

namespace {

using Status = PageIndexingStatus::Status;
using Qualifier = PageIndexingStatus::Qualifier;
using Check = PageIndexingStatus::Check;
using Codes = PageIndexingStatus::Codes;

// A chain that ended on a redirect after more hops than Google's crawlers
// follow is a redirect error.
constexpr std::size_t redirectErrorHops = 11;

const Codes& redirectErrorCodes() {
    static const Codes codes{IssueCode::redirectLoop, IssueCode::redirectTooManyHops,
                             IssueCode::redirectLocationInvalid};
    return codes;
}

const Codes& canonicalTargetProblemCodes() {
    static const Codes codes{IssueCode::canonicalTargetError, IssueCode::canonicalTargetRedirect,
                             IssueCode::canonicalTargetNoindex, IssueCode::canonicalTargetBlocked};
    return codes;
}

const Codes& canonicalConflictCodes() {
    static const Codes codes = [] {
        Codes all = canonicalTargetProblemCodes();
        all.insert({IssueCode::canonicalMultiple, IssueCode::canonicalHeaderConflict,
                    IssueCode::jsCanonicalChanged, IssueCode::canonicalTargetNotLinked,
                    IssueCode::sitemapURLNotCanonical, IssueCode::canonicalHreflangConflict});
        return all;
    }();
    return codes;
}

const Codes& referencedWhileBlockedCodes() {
    static const Codes codes{IssueCode::robotsBlockedURLLinked, IssueCode::sitemapURLBlocked};
    return codes;
}

bool containsAny(const Codes& codes, const Codes& wanted) {
    return std::any_of(wanted.begin(), wanted.end(),
                       [&](IssueCode code) { return codes.contains(code); });
}

enum class Verdict { allowed, disallowed, unknown };

Verdict robotsVerdict(const CrawlFacts* facts, std::string_view url, SearchCrawler crawler) {
    if (!facts)
        return Verdict::unknown;
    const auto verdict = facts->robotsVerdict(url, crawler);
    if (!verdict || verdict->unreachable)
        return Verdict::unknown;
    return verdict->allowed ? Verdict::allowed : Verdict::disallowed;
}

// Only a 2xx page reached without redirects says anything to a crawler.
bool isNoindexFor(const PageSnapshot& page, SearchCrawler crawler) {
    if (!page.isSuccess() || !page.redirects.empty())
        return false;
    return page.robotsDirectives().isNoindex(crawler) ||
           page.servedRobotsDirectives().isNoindex(crawler);
}

template <typename T>
std::vector<T> inDeclarationOrder(const std::vector<T>& values) {
    std::vector<T> result;
    for (T value : allCases<T>()) {
        if (std::find(values.begin(), values.end(), value) != values.end())
            result.push_back(value);
    }
    return result;
}

// The last step of a page whose response or redirects decide its status.
Status redirectEndStatus(const PageSnapshot& page) {
    if (page.redirectStop) {
        switch (page.redirectStop->reason) {
        case RedirectStop::Reason::loop:
        case RedirectStop::Reason::missingLocation:
        case RedirectStop::Reason::invalidLocation:
            return Status::redirectError;
        case RedirectStop::Reason::privateNetwork:
        case RedirectStop::Reason::offOrigin:
            return Status::pageWithRedirect;
        case RedirectStop::Reason::hopLimit:
            break; // counted by hops, as without a stop
        }
    }
    return page.redirects.size() >= redirectErrorHops ? Status::redirectError
                                                      : Status::notEvaluated;
}

std::optional<Status> responseStatus(std::int64_t statusCode) {
    switch (httpStatusClass(statusCode)) {
    case HTTPStatusClass::unauthorized:
        return Status::unauthorized;
    case HTTPStatusClass::forbidden:
        return Status::forbidden;
    case HTTPStatusClass::notFound:
        return Status::notFound;
    case HTTPStatusClass::gone:
        return Status::gone;
    case HTTPStatusClass::rateLimited:
        return Status::rateLimited;
    case HTTPStatusClass::clientError:
        return Status::otherClientError;
    case HTTPStatusClass::serviceUnavailable:
    case HTTPStatusClass::serverError:
        return Status::serverError;
    case HTTPStatusClass::success:
        return std::nullopt;
    case HTTPStatusClass::redirect:
    case HTTPStatusClass::noResponse:
    case HTTPStatusClass::other:
        break;
    }
    return Status::notEvaluated;
}

} // namespace

PageIndexingStatus PageIndexingStatus::withLists(const std::vector<Status>& statuses,
                                                 const std::vector<Qualifier>& qualifiers,
                                                 const std::vector<Check>& notEvaluated) {
    PageIndexingStatus result;
    result.statuses = inDeclarationOrder(statuses);
    if (result.statuses.empty())
        result.statuses = {Status::noExclusionDetected};
    result.status = result.statuses.front();
    result.qualifiers = inDeclarationOrder(qualifiers);
    result.notEvaluated = inDeclarationOrder(notEvaluated);
    return result;
}

PageIndexingStatus PageIndexingStatus::forPage(const PageSnapshot& page, const CrawlFacts* facts,
                                               const Codes& codes, const Checks& evaluated) {
    const Verdict googlebot = robotsVerdict(facts, page.url, SearchCrawler::googlebot);
    const Verdict bingbot = robotsVerdict(facts, page.url, SearchCrawler::bingbot);
    std::vector<Status> statuses;
    std::vector<Qualifier> qualifiers;
    std::vector<Check> notEvaluated;
    if (googlebot == Verdict::unknown)
        notEvaluated.push_back(Check::robotsTxt);
    if (bingbot == Verdict::disallowed && googlebot != Verdict::disallowed)
        qualifiers.push_back(Qualifier::bingbotBlockedOnly);
    const auto built = [&] { return withLists(statuses, qualifiers, notEvaluated); };

    if (googlebot == Verdict::disallowed) {
        statuses.push_back(Status::blockedByRobotsTxt);
        if (containsAny(codes, referencedWhileBlockedCodes()))
            qualifiers.push_back(Qualifier::blockedButReferenced);
        if (isNoindexFor(page, SearchCrawler::googlebot))
            qualifiers.push_back(Qualifier::noindexHiddenByRobotsTxt);
        return built();
    }
    if (page.statusCode == 0) {
        statuses.push_back(Status::noResponse);
        return built();
    }
    if (httpStatusClass(page.statusCode) == HTTPStatusClass::redirect) {
        statuses.push_back(redirectEndStatus(page));
        return built();
    }
    if (!page.redirects.empty()) {
        statuses.push_back(containsAny(codes, redirectErrorCodes()) ? Status::redirectError
                                                                    : Status::pageWithRedirect);
        return built();
    }
    if (const auto status = responseStatus(page.statusCode)) {
        statuses.push_back(*status);
        return built();
    }

    // A 2xx page without redirects.
    constexpr auto everyCheck = allCases<Check>();
    Checks working = page.isHTML() ? evaluated : Checks(everyCheck.begin(), everyCheck.end());
    if (page.isNoindexInAnyVersion() && !working.empty()) {
        working.erase(Check::soft404);
        working.erase(Check::duplicateContent);
    }
    if (page.renderedURL)
        working.erase(Check::soft404);

    const bool googlebotNoindex = isNoindexFor(page, SearchCrawler::googlebot);
    if (googlebotNoindex)
        statuses.push_back(Status::noindex);
    else if (isNoindexFor(page, SearchCrawler::bingbot))
        qualifiers.push_back(Qualifier::bingbotNoindexOnly);

    // A finding settles a check; without one, only an evaluated check says
    // there was nothing to find.
    const auto settle = [&](bool found, Check check, auto&& record) {
        if (found)
            record();
        else if (!working.contains(check))
            notEvaluated.push_back(check);
    };
    settle(codes.contains(IssueCode::soft404), Check::soft404,
           [&] { statuses.push_back(Status::soft404); });

    const auto targets = page.canonicalTargets();
    if (targets.size() == 1 && targets.front() != page.url && targets.front() != page.finalURL &&
        !containsAny(codes, canonicalTargetProblemCodes()))
        statuses.push_back(Status::alternateWithCanonical);

    settle(codes.contains(IssueCode::duplicateWithoutCanonical), Check::duplicateContent,
           [&] { statuses.push_back(Status::duplicateWithoutCanonical); });
    settle(containsAny(codes, canonicalConflictCodes()), Check::canonicalSignals,
           [&] { qualifiers.push_back(Qualifier::canonicalSignalsConflict); });
    settle(codes.contains(IssueCode::contentThin), Check::contentThin,
           [&] { qualifiers.push_back(Qualifier::contentThin); });
    settle(codes.contains(IssueCode::orphanPage), Check::orphan,
           [&] { qualifiers.push_back(Qualifier::orphan); });
    settle(codes.contains(IssueCode::clickDepthHigh), Check::clickDepth,
           [&] { qualifiers.push_back(Qualifier::clickDepthHigh); });
    return built();
}

PageIndexingStatus PageIndexingStatus::forBlockedURL(std::string_view url, const CrawlFacts* facts,
                                                     const Codes& codes) {
    if (!facts)
        return withLists({Status::notEvaluated}, {}, {Check::robotsTxt});
    const Verdict googlebot = robotsVerdict(facts, url, SearchCrawler::googlebot);
    if (googlebot == Verdict::disallowed) {
        std::vector<Qualifier> qualifiers;
        if (containsAny(codes, referencedWhileBlockedCodes()))
            qualifiers.push_back(Qualifier::blockedButReferenced);
        return withLists({Status::blockedByRobotsTxt}, qualifiers, {});
    }
    std::vector<Qualifier> qualifiers;
    if (robotsVerdict(facts, url, SearchCrawler::bingbot) == Verdict::disallowed)
        qualifiers.push_back(Qualifier::bingbotBlockedOnly);
    std::vector<Check> notEvaluated;
    if (googlebot == Verdict::unknown)
        notEvaluated.push_back(Check::robotsTxt);
    return withLists({Status::notEvaluated}, qualifiers, notEvaluated);
}

PageIndexingStatus::Checks PageIndexingStatus::evaluatedChecks(const CrawlFacts* facts) {
    if (!facts || !facts->crawlStoppedEarly)
        return {};
    Checks checks{Check::soft404, Check::duplicateContent, Check::canonicalSignals};
    if (facts->contentLength && facts->contentLength->minWordCount > 0)
        checks.insert(Check::contentThin);
    if (facts->linkGraph && *facts->crawlStoppedEarly == false) {
        checks.insert(Check::orphan);
        if (facts->linkCrawlability == true)
            checks.insert(Check::clickDepth);
    }
    return checks;
}

std::map<std::string, PageIndexingStatus>
PageIndexingStatus::byURL(const std::vector<PageSnapshot>& pages, const CrawlFacts* facts,
                          const std::vector<Finding>& findings,
                          const std::optional<Checks>& evaluated) {
    return byURL(pages, facts, codesByURL(findings), evaluated);
}

PageIndexingStatus::CodesByURL
PageIndexingStatus::codesByURL(const std::vector<Finding>& findings) {
    CodesByURL codes;
    for (const auto& finding : findings) {
        if (!isSiteWide(finding.code))
            codes[finding.url].insert(finding.code);
    }
    return codes;
}

std::map<std::string, PageIndexingStatus>
PageIndexingStatus::byURL(const std::vector<PageSnapshot>& pages, const CrawlFacts* facts,
                          const CodesByURL& codesByURL, const std::optional<Checks>& evaluated) {
    const auto codesOf = [&](std::string_view url) -> const Codes& {
        static const Codes none;
        const auto it = codesByURL.find(url);
        return it == codesByURL.end() ? none : it->second;
    };
    const Checks checks = evaluated ? *evaluated : evaluatedChecks(facts);

    std::map<std::string, PageIndexingStatus> result;
    for (const auto& page : pages) {
        if (!result.contains(page.url))
            result.emplace(page.url, forPage(page, facts, codesOf(page.url), checks));
    }
    if (facts) {
        for (const auto& url : facts->blockedByRobots) {
            if (!result.contains(url))
                result.emplace(url, forBlockedURL(url, facts, codesOf(url)));
        }
    }
    return result;
}

std::string PageIndexingStatus::summary() const {
    std::string text(label(status));
    std::vector<std::string_view> others;
    for (std::size_t i = 1; i < statuses.size(); ++i)
        others.push_back(label(statuses[i]));
    for (Qualifier qualifier : qualifiers)
        others.push_back(label(qualifier));
    if (!others.empty())
        text += " (also: " + joinedText(others, "; ") + ")";
    if (!notEvaluated.empty()) {
        std::vector<std::string_view> checks;
        for (Check check : notEvaluated)
            checks.push_back(rawValue(check));
        text += " \u00B7 not evaluated: " + joinedText(checks, ", ");
    }
    return text;
}

std::optional<PageIndexingStatus>
PageIndexingStatus::context(const Finding& finding,
                            const std::map<std::string, PageIndexingStatus>& byURL) {
    return pageContext(finding, byURL);
}

Json PageIndexingStatus::toJSON() const {
    Json json = Json::object();
    json::put(json, "status", status);
    json::put(json, "statuses", statuses);
    json::put(json, "qualifiers", qualifiers);
    json::put(json, "notEvaluated", notEvaluated);
    return json;
}

PageIndexingStatus PageIndexingStatus::readJSON(JSONReader& in) {
    return json::readObject<PageIndexingStatus>(
        in, json::requiredMember("status", &PageIndexingStatus::status),
        json::requiredMember("statuses", &PageIndexingStatus::statuses),
        json::requiredMember("qualifiers", &PageIndexingStatus::qualifiers),
        json::requiredMember("notEvaluated", &PageIndexingStatus::notEvaluated));
}

PageIndexingStatus PageIndexingStatus::fromJSON(const Json& json) {
    return json::readTree<PageIndexingStatus>(json);
}

bool hasGoogleLabel(PageIndexingStatus::Status status) {
    switch (status) {
    case Status::noResponse:
    case Status::gone:
    case Status::rateLimited:
    case Status::noExclusionDetected:
    case Status::notEvaluated:
        return false;
    default:
        return true;
    }
}

} // namespace vantorel

std::size_t std::hash<vantorel::PageIndexingStatus>::operator()(
    const vantorel::PageIndexingStatus& status) const noexcept {
    const auto mix = [](std::size_t seed, std::string_view raw) {
        return seed * 31 + std::hash<std::string_view>{}(raw);
    };
    std::size_t seed = mix(0, vantorel::rawValue(status.status));
    for (const auto value : status.statuses)
        seed = mix(seed, vantorel::rawValue(value));
    for (const auto value : status.qualifiers)
        seed = mix(seed, vantorel::rawValue(value));
    for (const auto value : status.notEvaluated)
        seed = mix(seed, vantorel::rawValue(value));
    return seed;
}
