/*
 * Classifies how an origin answered a request for a made-up page, and turns stored probes into
 * summary text, error-page templates and JSON. outcomeOf maps a fetched answer to an outcome; the
 * other methods work from the probe's stored outcome and response and don't classify the status
 * again. The functions taking a list apply the single-probe ones in order.
 */
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/CrawlFacts/MissingPageProbe.h>
#include <VantorelCore/HTTPFacts/HTTPStatusText.h>
#include <VantorelCore/Page/Soft404.h>

namespace vantorel {

namespace {

// Decides for success answers, whose status doesn't point to an error. A title or one level-1
// heading is enough; an error phrase in a level-2 heading or in body text doesn't count.
bool readsAsErrorPage(const PageSnapshot& response) {
    if (response.title && Soft404::looksLikeError(*response.title))
        return true;
    for (const auto& heading : response.headings) {
        if (heading.level == 1 && Soft404::looksLikeError(heading.text))
            return true;
    }
    return false;
}

std::string verdict(const MissingPageProbe& probe) {
    using Outcome = MissingPageProbe::Outcome;
    // Each outcome is named and there is no default, so a compiler can warn when a new one is left
    // out; the return after the switch covers values outside the enum.
    switch (probe.outcome) {
    case Outcome::notFound:
    case Outcome::clientError:
        return "correct";
    case Outcome::success:
        return "returns success for missing pages";
    case Outcome::successNoindex:
        return "success, but noindex keeps it out of search";
    case Outcome::successJavaScriptRedirect: {
        std::string text = "success, but its scripts redirect to ";
        if (probe.scriptTarget) {
            text += probe.scriptTarget->url;
            text += " (" + httpStatusText(probe.scriptTarget->statusCode) + ")";
        }
        return text;
    }
    case Outcome::redirectedOffOrigin:
        return "redirects to another origin (" + (probe.response ? probe.response->finalURL : "") +
               "), not followed";
    case Outcome::redirectUnresolved:
        return "the redirect chain didn't end";
    case Outcome::serverError:
    case Outcome::noResponse:
    case Outcome::other:
    case Outcome::blockedByRobotsTxt:
        return "inconclusive";
    }
    return "inconclusive";
}

} // namespace

// Never returns successJavaScriptRedirect or blockedByRobotsTxt: the status, noindex and the flag
// can't show them, so whoever fills the probe has to set those outcomes itself.
MissingPageProbe::Outcome MissingPageProbe::outcomeOf(const PageSnapshot& response,
                                                      bool redirectedOffOrigin) {
    const std::int64_t status = response.statusCode;
    // Comes first because such an answer can still carry its redirect status: a 302 would
    // otherwise end up as redirectUnresolved.
    if (redirectedOffOrigin)
        return Outcome::redirectedOffOrigin;
    if (status == 0)
        return Outcome::noResponse;
    if (status >= 200 && status <= 299)
        return response.isNoindexInAnyVersion() ? Outcome::successNoindex : Outcome::success;
    if (status >= 300 && status <= 399)
        return Outcome::redirectUnresolved;
    if (status == 404 || status == 410)
        return Outcome::notFound;
    // 429 has to be caught before the 4xx range below: it speaks of the request rate, not of the
    // page, so it joins 503 among the inconclusive answers, while 403 goes on to clientError.
    if (status == 429 || (status >= 500 && status <= 599))
        return Outcome::serverError;
    if (status >= 400 && status <= 499)
        return Outcome::clientError;
    return Outcome::other;
}

std::optional<MissingPageTemplate> MissingPageProbe::missingPageTemplate() const {
    // Tested before the switch because the code below dereferences both the response and its hash.
    if (!response || !response->isHTML() || !response->contentHash)
        return std::nullopt;
    switch (outcome) {
    case Outcome::notFound:
        break;
    case Outcome::success:
    case Outcome::successNoindex:
    case Outcome::successJavaScriptRedirect:
        // A 2xx status doesn't show an error page, so the text must; a 404 or 410 needs no such
        // proof.
        if (!readsAsErrorPage(*response))
            return std::nullopt;
        break;
    // This takes in clientError: a 403 gives no template, although verdict() calls it correct.
    default:
        return std::nullopt;
    }
    return MissingPageTemplate{
        .origin = origin,
        .probeURL = url,
        .statusCode = response->statusCode,
        .contentHash = *response->contentHash,
        .source = response->wasRendered() ? EvidenceSource::renderedHTML : EvidenceSource::rawHTML,
    };
}

std::vector<MissingPageTemplate>
MissingPageProbe::templates(const std::vector<MissingPageProbe>& probes) {
    std::vector<MissingPageTemplate> result;
    for (const auto& probe : probes) {
        // The result can be shorter than the list, so positions in it don't match those of the
        // probes.
        if (auto found = probe.missingPageTemplate())
            result.push_back(std::move(*found));
    }
    return result;
}

std::vector<MissingPageTemplate> MissingPageProbe::templates(const CrawlFacts& facts) {
    if (!facts.missingPageProbes)
        return {};
    return templates(*facts.missingPageProbes);
}

std::string MissingPageProbe::summaryLine() const {
    // Handled apart because verdict() would only call it inconclusive.
    if (outcome == Outcome::blockedByRobotsTxt)
        return origin + ": not requested, robots.txt disallows the request";
    std::string line = origin + ": ";
    line += response ? httpStatusText(response->statusCode) : "not requested";
    if (response && !response->redirects.empty()) {
        const std::size_t hops = response->redirects.size();
        line += " after " + std::to_string(hops) + (hops == 1 ? " redirect" : " redirects");
    }
    line += " (" + verdict(*this) + ")";
    return line;
}

std::string MissingPageProbe::summary(const std::optional<std::vector<MissingPageProbe>>& probes) {
    if (!probes)
        return "Not checked (this scan predates the check, or it was turned off)";
    if (probes->empty())
        return "Not checked (no page on the site answered)";
    std::string text;
    for (std::size_t i = 0; i < probes->size(); ++i) {
        if (i > 0)
            text += '\n';
        text += (*probes)[i].summaryLine();
    }
    return text;
}

std::string MissingPageProbe::summary(const std::optional<std::vector<MissingPageProbe>>& probes,
                                      std::int64_t crawledPages) {
    // Without a crawled page there was nothing to probe from: the check was
    // neither off nor unknown to the scan, and no page failed to answer.
    if (crawledPages == 0 && (!probes || probes->empty()))
        return "Not checked (no page was crawled)";
    // A list with probes in it is still summarised here, even when crawledPages is 0.
    return summary(probes);
}

Json MissingPageProbe::ScriptTarget::toJSON() const {
    Json json = Json::object();
    json::put(json, "url", url);
    // A status of 0 is written too, since fromJSON requires the key.
    json::put(json, "statusCode", statusCode);
    return json;
}

MissingPageProbe::ScriptTarget MissingPageProbe::ScriptTarget::fromJSON(const Json& json) {
    ScriptTarget result;
    result.url = json::required<std::string>(json, "url");
    result.statusCode = json::required<std::int64_t>(json, "statusCode");
    return result;
}

Json MissingPageProbe::toJSON() const {
    Json json = Json::object();
    json::put(json, "origin", origin);
    json::put(json, "url", url);
    json::put(json, "outcome", outcome);
    json::putIfPresent(json, "response", response);
    json::putIfPresent(json, "scriptTarget", scriptTarget);
    return json;
}

MissingPageProbe MissingPageProbe::fromJSON(const Json& json) {
    MissingPageProbe result;
    result.origin = json::required<std::string>(json, "origin");
    result.url = json::required<std::string>(json, "url");
    // Read back instead of recomputed from the response: outcomeOf couldn't restore a script
    // redirect or a robots.txt block.
    result.outcome = json::required<Outcome>(json, "outcome");
    result.response = json::optional<PageSnapshot>(json, "response");
    result.scriptTarget = json::optional<ScriptTarget>(json, "scriptTarget");
    return result;
}

} // namespace vantorel
