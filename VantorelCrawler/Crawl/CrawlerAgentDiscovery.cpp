// The four agent-discovery resources of the start origin (llms.txt, the
// Markdown form of the start page, the API catalog and the AI catalog),
// requested one after another, each honouring the start origin's robots.txt
// and kept on the origin. Only the HTTP outcome is judged here; the bodies
// go to the agent-readiness summaries.

#include <VantorelCrawler/Crawl/CrawlURLs.h>
#include <VantorelCrawler/Crawl/Crawler.h>

namespace vantorel {

namespace {

constexpr std::int64_t discoveryRedirectLimit = 5;

enum class Summary { llmsTxt, none, linkset, aiCatalog };

struct DiscoveryRequest {
    URL url;
    std::string_view accept;
    std::int64_t bodyLimit;
    bool readsJSONBody;
    Summary summary;
};

} // namespace

AgentDiscoveryFacts Crawler::checkAgentDiscovery(const URL& startURL, const RobotsTxt* robotsTxt,
                                                 bool startHostIsPrivate,
                                                 const FetchContext& context) const {
    const DiscoveryRequest requests[] = {
        {originURL(startURL, AgentDiscoveryFacts::llmsTxtPath),
         AgentDiscoveryFacts::llmsTxtAcceptHeader, AgentDiscoveryFacts::llmsTxtByteLimit, false,
         Summary::llmsTxt},
        {startURL.withoutCredentials(), AgentDiscoveryFacts::markdownAcceptHeader,
         AgentDiscoveryFacts::markdownByteLimit, false, Summary::none},
        {originURL(startURL, AgentDiscoveryFacts::apiCatalogPath),
         AgentDiscoveryFacts::apiCatalogAcceptHeader, AgentDiscoveryFacts::catalogByteLimit, true,
         Summary::linkset},
        {originURL(startURL, AgentDiscoveryFacts::aiCatalogPath),
         AgentDiscoveryFacts::aiCatalogAcceptHeader, AgentDiscoveryFacts::catalogByteLimit, true,
         Summary::aiCatalog},
    };

    auto probe = [&](const DiscoveryRequest& request) {
        AgentDiscoveryProbe result;
        result.url = request.url.absoluteString();
        if (robotsTxt && !robotsTxt->isAllowed(request.url, configuration.robotsProductToken)) {
            result.outcome = AgentDiscoveryProbe::Outcome::blockedByRobotsTxt;
            return result;
        }
        const FollowOutcome followed = followRedirects(request.url,
                                                       FollowOptions{
                                                           .maxRedirects = discoveryRedirectLimit,
                                                           .maxBodyBytes = request.bodyLimit,
                                                           .startHostIsPrivate = startHostIsPrivate,
                                                           .accept = std::string(request.accept),
                                                           .readsJSONBody = request.readsJSONBody,
                                                           .readsAnyBody = false,
                                                           .origin = startURL,
                                                       },
                                                       context);

        result.outcome = AgentDiscoveryProbe::Outcome::error;
        result.fetchError = followed.error;
        if (!followed.hops.empty())
            result.finalURL = followed.finalURL;
        if (followed.leftOrigin) {
            result.outcome = AgentDiscoveryProbe::Outcome::redirectedOffOrigin;
            result.statusCode = followed.response ? followed.response->statusCode : 0;
            result.fetchError.reset();
            return result;
        }
        if (!followed.response)
            return result;

        const HTTPResponse& response = *followed.response;
        const std::int64_t status = response.statusCode;
        result.statusCode = status;
        result.contentType = response.header("content-type");
        result.vary = response.header("vary");
        result.contentSignal = response.header("content-signal");
        if (status >= 200 && status <= 299) {
            result.outcome = AgentDiscoveryProbe::Outcome::found;
            result.fetchError.reset();
            result.byteCount = static_cast<std::int64_t>(response.body.size());
            if (response.bodyTruncated)
                result.truncated = true;
            switch (request.summary) {
            case Summary::llmsTxt:
                result.llmsTxt = LlmsTxtSummary::summarize(response.body, response.mediaType());
                break;
            case Summary::linkset:
                result.linkset = LinksetSummary::summarize(response.body, result.contentType);
                break;
            case Summary::aiCatalog:
                result.aiCatalog = AICatalogSummary::summarize(response.body);
                break;
            case Summary::none:
                break;
            }
        } else if (status == 429 || (status >= 500 && status <= 599)) {
            result.outcome = AgentDiscoveryProbe::Outcome::error;
        } else {
            result.outcome = AgentDiscoveryProbe::Outcome::missing;
        }
        return result;
    };

    return AgentDiscoveryFacts{
        .llmsTxt = probe(requests[0]),
        .markdown = probe(requests[1]),
        .apiCatalog = probe(requests[2]),
        .aiCatalog = probe(requests[3]),
    };
}

} // namespace vantorel
