#pragma once

// The evidence of HTTP and redirect findings. Every finding that describes a
// redirect chain uses the same hop records, so a chain reads the same in the
// status, redirect, network-failure and internal-link findings. Pure
// functions of the page record; none fails.

#include <VantorelCore/CrawlFacts/MissingPageProbe.h>
#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/Findings/EvidenceSource.h>
#include <VantorelCore/HTTPFacts/RedirectNormalization.h>
#include <VantorelCore/HTTPFacts/RedirectStop.h>
#include <VantorelCore/HTTPFacts/ResolvedRedirectHop.h>
#include <VantorelCore/HTTPFacts/TransportFailure.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/PageFacts/MetaRefresh.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::HTTPEvidence {

// A final, non-redirect response arrived: the status is neither 0 nor 3xx.
bool isChainResolved(const PageSnapshot& page);

// "index", "url", "status_code", "target" and "target_length"; the last two
// are null when the hop recorded no Location.
EvidenceRecord redirectHopRecord(const ResolvedRedirectHop& hop, const PageSnapshot& page);
// The same keys for a hop as it was recorded (a robots.txt request's),
// numbered `index`: the target is the recorded Location and its length the
// recorded full length, else its character count.
EvidenceRecord redirectHopRecord(const RedirectHop& hop, std::int64_t index);
// One record per resolved hop, in order; empty without hops.
std::vector<EvidenceRecord> redirectChainRecords(const PageSnapshot& page);

// What a request got back: "status_code" (labelled `statusLabel`) when a
// response came, else "transport_failure" (the kind, "other" when none is
// known); then "fetch_error" when an error was recorded.
std::vector<EvidenceItem> responseItems(std::int64_t statusCode, std::string statusLabel,
                                        std::optional<TransportFailure> transportFailure,
                                        const std::optional<std::string>& fetchError);

// The two items every chain's evidence shares: "redirect_chain" (the chain
// records) and "hop_count" (the recorded hops).
EvidenceItem redirectChainItem(const PageSnapshot& page);
// "target_final_url": where a redirecting URL's chain stopped (a 3xx at
// the end) or leads.
EvidenceItem targetFinalURLItem(const PageSnapshot& page);
EvidenceItem hopCountItem(const PageSnapshot& page);
// "chain_resolved" (isChainResolved) and "stop_reason" (the stop's raw value).
EvidenceItem chainResolvedItem(const PageSnapshot& page);
EvidenceItem stopReasonItem(RedirectStop::Reason reason);

// The normalisations' raw values in declaration order, joined with ","
// ("http_to_https,www").
std::string normalizationValue(const std::set<RedirectNormalization>& normalizations);

// redirectUnresolved.
std::vector<EvidenceItem> redirectStopItems(const PageSnapshot& page);
// redirectLoop.
std::vector<EvidenceItem> redirectLoopItems(const PageSnapshot& page);
// redirectTooManyHops.
std::vector<EvidenceItem> redirectChainItems(const PageSnapshot& page);
// redirectChainLong (with the threshold) and redirectChain (without).
std::vector<EvidenceItem> longChainItems(const PageSnapshot& page, bool includeThreshold);
// redirectLocationInvalid; the reason and location are the stop's.
std::vector<EvidenceItem> invalidLocationItems(const PageSnapshot& page,
                                               RedirectStop::Reason reason,
                                               const std::optional<std::string>& location);
// redirectTargetTooLong.
std::vector<EvidenceItem> longTargetItems(const std::vector<ResolvedRedirectHop>& hops,
                                          const PageSnapshot& page);
// redirectHTTPSToHTTP.
std::vector<EvidenceItem> downgradeItems(const std::vector<ResolvedRedirectHop>& hops,
                                         const PageSnapshot& page);
// redirectTemporaryNormalization.
std::vector<EvidenceItem> temporaryNormalizationItems(const std::vector<ResolvedRedirectHop>& hops,
                                                      const PageSnapshot& page);
// redirectBrowserLimit, for the hop where Chrome fails.
std::vector<EvidenceItem> browserLimitItems(const ResolvedRedirectHop& hop,
                                            const PageSnapshot& page);
// metaRefreshRedirect and metaRefreshDelayed: the reported refresh, its
// target and the finding's source.
std::vector<EvidenceItem> metaRefreshItems(const MetaRefresh& refresh, std::string_view target,
                                           EvidenceSource origin, const PageSnapshot& page);

// --- Requests without a response, made-up URLs and URL variants ------------

// One request of the crawl that got no HTTP response.
struct TransportFailureRecord {
    std::string url;
    TransportFailure kind = TransportFailure::other;
    std::string message; // the failure text shown to the user
    std::string request; // "page" or "robots_txt"

    bool operator==(const TransportFailureRecord&) const = default;
};

// siteTLSError, siteDNSFailure and siteNetworkErrors: the records (sorted by
// url, request, the kind's raw value and message) and the origin's answered
// and total request counts.
std::vector<EvidenceItem> originFailureItems(std::vector<TransportFailureRecord> records,
                                             std::int64_t answered, std::int64_t total);
// siteMissingPagesReturn200: the probe and the page it got back.
std::vector<EvidenceItem> missingPageProbeItems(const MissingPageProbe& probe,
                                                const PageSnapshot& page);
// urlDuplicateVariant: the other URLs of the group (the first 50 are listed,
// so a caller passes no more) and the group's size.
std::vector<EvidenceItem> urlVariantItems(const std::vector<std::string>& otherURLs,
                                          std::int64_t count);

} // namespace vantorel::HTTPEvidence
