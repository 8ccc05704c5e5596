#pragma once

// The missing-page probes after a crawl: each crawled origin (at most five)
// is asked once for a made-up URL inside the scope, and how it answers is
// recorded. A success for a page that cannot exist is a soft 404; a page
// whose script then navigates to an address that answers 404 is recorded as
// such. Origins are probed one after another, one request at a time.

#include <VantorelCore/CrawlFacts/MissingPageProbe.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Robots/RobotsTxt.h>
#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelCore/URL/URL.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace vantorel {

// What the probes use of the crawl around them; the crawler implements it
// over its page fetch, redirect following and robots.txt cache.
class MissingPageProbeServices {
public:
    // Where a followed script target ended.
    struct ScriptTargetAnswer {
        bool cancelled = false;
        // The fetch left the origin or got no answer at all.
        bool leftOriginOrNoResponse = false;
        // The status of the last answer received.
        std::int64_t statusCode = 0;
    };

    virtual ~MissingPageProbeServices() = default;

    // The page fetch with client-error pages extracted, redirects kept on
    // `origin`; nothing when it was cancelled.
    virtual std::optional<PageSnapshot> fetchPage(const URL& url, const URL& origin,
                                                  bool startHostIsPrivate) = 0;
    // Redirect following with at most 5 hops and 65,536 body bytes, kept on
    // `origin`, no Accept and no Accept-Encoding.
    virtual ScriptTargetAnswer followScriptTarget(const URL& url, const URL& origin,
                                                  bool startHostIsPrivate) = 0;
    // The origin's rules from the crawl's robots.txt cache, fetched when no
    // one has yet; nothing when the file was unreachable.
    virtual std::optional<RobotsTxt> robotsRules(const URL& url, bool startHostIsPrivate) = 0;
    virtual bool staysOnOrigin(const URL& candidate, const URL& origin) = 0;
    virtual bool isCancelled() = 0;
};

struct MissingPageProbeSettings {
    CrawlScope scope = CrawlScope::host;
    bool respectRobotsTxt = true;
    std::string robotsProductToken = std::string(RobotsTxt::productToken);
};

// At most this many origins are probed per crawl.
inline constexpr std::size_t maxProbedOrigins = 5;

// The origin roots to probe: those of the 2xx pages whose final URL lies in
// the scope, the start URL's first, the others in text order, at most five.
std::vector<std::string> missingPageProbeOrigins(const std::vector<PageSnapshot>& pages,
                                                 const URL& startURL, CrawlScope scope);

// A new random (version 4) UUID in its lower-case 36-character form.
std::string randomUUIDText();

class MissingPageProber {
public:
    using UUIDSource = std::function<std::string()>;

    MissingPageProber(MissingPageProbeServices& services, MissingPageProbeSettings settings,
                      UUIDSource uuid = randomUUIDText);

    // The probes in probing order; a cancelled run returns those made so far.
    std::vector<MissingPageProbe> probe(const std::vector<PageSnapshot>& pages, const URL& startURL,
                                        bool startHostIsPrivate) const;

    // Whether robots.txt lets a probe request `url`; always when robots.txt
    // is not respected, never when the origin's file was unreachable.
    bool robotsAllows(const URL& url, bool startHostIsPrivate) const;

private:
    MissingPageProbeServices& m_services;
    MissingPageProbeSettings m_settings;
    UUIDSource m_uuid;
};

} // namespace vantorel
