/*
 * Turns the redirects, status, stop and meta refresh recorded on a page into the evidence item
 * lists of HTTP and redirect findings. Hop rows, whether they start from a resolved hop or from
 * one as recorded, are filled by a single cell builder, so their shared columns stay the same, and
 * some lists add a column of their own. The list builders put small shared items, such as the
 * chain and the hop count, in a fixed order and leave out items whose optional fact was not
 * recorded. They read their arguments, return new values and share no changing state, so they can
 * be called in any order. Resolved hops must be passed with the page they came from, because their
 * targets are looked up there by index.
 */
#include <VantorelAnalysis/Evidence/HTTPEvidence.h>
#include <VantorelCore/HTTPFacts/RedirectChain.h>
#include <VantorelCore/HTTPFacts/RedirectLimits.h>
#include <VantorelCore/Text/Graphemes.h>

#include <algorithm>
#include <cstddef>
#include <tuple>
#include <utility>

namespace vantorel::HTTPEvidence {

namespace {

// Location values and meta refresh contents are stored cut to this many
// characters plus "…".
constexpr std::int64_t maxLocationLength = RedirectLimits::maxLocationLength;

// Serves both the whole chain and a selection of its hops. Rows keep the order of `hops` and the
// index each hop has in the full chain, so a selected row can be matched to its place there.
std::vector<EvidenceRecord> hopRecords(const std::vector<ResolvedRedirectHop>& hops,
                                       const PageSnapshot& page) {
    std::vector<EvidenceRecord> records;
    records.reserve(hops.size());
    for (const auto& hop : hops)
        records.push_back(redirectHopRecord(hop, page));
    return records;
}

// The cells of a hop record; the target and its length are null when the hop
// recorded no Location.
EvidenceRecord hopRecord(std::int64_t index, const std::string& url, std::int64_t statusCode,
                         const std::string* target, std::int64_t targetLength) {
    // The pointer decides both target cells. A hop without a Location gets null for the length
    // too, whatever `targetLength` holds, so a missing target cannot be read as one of zero
    // characters.
    return EvidenceRecord{
        {"index", EvidenceScalar::integer(index)},
        {"url", EvidenceScalar::text(url)},
        {"status_code", EvidenceScalar::integer(statusCode)},
        {"target", target ? EvidenceScalar::text(*target) : EvidenceScalar::null()},
        {"target_length", target ? EvidenceScalar::integer(targetLength) : EvidenceScalar::null()},
    };
}

// The recorded hop behind a resolved one; resolved hops are numbered from
// the recorded list, but a stored record may still be odd.
const RedirectHop* recordedHop(const ResolvedRedirectHop& hop, const PageSnapshot& page) {
    // Indexes start at 1. With three recorded redirects 1 to 3 pass, while 0 and 4 give null,
    // which callers treat like a hop without a Location. The size is cast to the signed type so
    // that a negative index compares correctly.
    if (hop.index < 1 || hop.index > static_cast<std::int64_t>(page.redirects.size()))
        return nullptr;
    // Index 1 is element 0. The pointer refers into the page's own list, so it is valid only while
    // that page lives and its redirects are unchanged.
    return &page.redirects[static_cast<std::size_t>(hop.index - 1)];
}

// A value the crawler cut to its limit: more characters than the limit and
// the ellipsis at the end.
bool wasCut(const std::string& text) {
    // Both tests are needed. With a limit of 300, a cut value has 301 characters, the last being
    // the ellipsis; a value of 300 or fewer that ends in an ellipsis was written that way by the
    // site. The count is in graphemes, not bytes, to match how the limit is stated.
    return text.ends_with(Text::ellipsis) && Text::graphemeCount(text) > maxLocationLength;
}

// The limit is a parameter because callers pass the one recorded with the page's stop, so the
// evidence shows the limit that applied to that request and not a current default.
EvidenceItem scanRedirectLimitItem(std::int64_t limit) {
    return EvidenceItem::make("scan_redirect_limit", "Redirects this scan follows",
                              EvidenceRole::threshold, EvidenceOrigin::configuration,
                              EvidenceValue::integer(limit), EvidenceUnit::items);
}

// A refresh without a target, or one that points at the page's own final URL, only reloads the
// page and does not count. The comparison is on exact text, so a target that differs by a trailing
// slash counts as elsewhere.
bool redirectsElsewhere(const std::optional<MetaRefresh>& refresh, const PageSnapshot& page) {
    return refresh && refresh->target && *refresh->target != page.finalURL;
}

} // namespace

// Only the arrival of a final response matters, not its success: a chain that ends on 404 is
// resolved, one that ends on 302 or without a response (status 0) is not.
bool isChainResolved(const PageSnapshot& page) {
    return page.statusCode != 0 && !endsOnRedirectStatus(page.statusCode);
}

// URL, status and length come from the resolved hop, but the target text is the recorded Location,
// so the row shows what the server sent.
EvidenceRecord redirectHopRecord(const ResolvedRedirectHop& hop, const PageSnapshot& page) {
    const RedirectHop* recorded = recordedHop(hop, page);
    // False both for an index outside the recorded list and for a hop without a Location; either
    // way the two target cells become null.
    const bool hasLocation = recorded && recorded->target;
    return hopRecord(hop.index, hop.url, hop.statusCode, hasLocation ? &*recorded->target : nullptr,
                     hop.targetLength);
}

// The recorded length wins because the stored target may be shortened: a Location of 9,000
// characters stored as 8,192 is reported as 9,000. The 0 for a hop without a target never shows,
// since its length cell is null.
EvidenceRecord redirectHopRecord(const RedirectHop& hop, std::int64_t index) {
    const std::int64_t length =
        hop.targetLength ? *hop.targetLength : (hop.target ? Text::graphemeCount(*hop.target) : 0);
    return hopRecord(index, hop.url, hop.statusCode, hop.target ? &*hop.target : nullptr, length);
}

// The hops are resolved from the same page that is passed on, which keeps their indexes in step
// with the recorded list that the rows read.
std::vector<EvidenceRecord> redirectChainRecords(const PageSnapshot& page) {
    return hopRecords(page.resolvedRedirectHops(), page);
}

std::vector<EvidenceItem> responseItems(std::int64_t statusCode, std::string statusLabel,
                                        std::optional<TransportFailure> transportFailure,
                                        const std::optional<std::string>& fetchError) {
    // Status 0 is how a request without a response is recorded. It selects which of the two first
    // items is built, so the list never reports 0 as if it were an HTTP status.
    const bool answered = statusCode != 0;
    std::vector<EvidenceItem> items;
    if (answered) {
        items.push_back(EvidenceItem::make("status_code", std::move(statusLabel),
                                           EvidenceRole::observed, EvidenceOrigin::httpResponse,
                                           EvidenceValue::integer(statusCode)));
    } else {
        const TransportFailure failure = transportFailure.value_or(TransportFailure::other);
        items.push_back(EvidenceItem::make("transport_failure", "Failure kind (no response)",
                                           EvidenceRole::observed, EvidenceOrigin::transport,
                                           EvidenceValue::text(std::string(rawValue(failure)))));
    }
    // An error can accompany a response. Its origin follows the answer: with status 302 it is
    // filed under the redirect chain, with status 0 under transport.
    if (fetchError) {
        items.push_back(
            EvidenceItem::make("fetch_error", "Error the request recorded", EvidenceRole::observed,
                               answered ? EvidenceOrigin::redirectChain : EvidenceOrigin::transport,
                               EvidenceValue::text(*fetchError)));
    }
    return items;
}

// The item is made even for a page without redirects; its record list is then empty.
EvidenceItem redirectChainItem(const PageSnapshot& page) {
    return EvidenceItem::make("redirect_chain",
                              "Redirect chain (each hop's URL, status and target)",
                              EvidenceRole::observed, EvidenceOrigin::redirectChain,
                              EvidenceValue::records(redirectChainRecords(page)));
}

// The value is the final URL in both cases and only the label follows the last status: a chain
// that ends on 302 stopped there, one that ends on 200 or 404 leads there.
EvidenceItem targetFinalURLItem(const PageSnapshot& page) {
    return EvidenceItem::make("target_final_url",
                              endsOnRedirectStatus(page.statusCode) ? "Where the redirects stopped"
                                                                    : "Where the redirects lead",
                              EvidenceRole::observed, EvidenceOrigin::redirectChain,
                              EvidenceValue::url(page.finalURL));
}

// Counts the recorded redirects, not the requests: three redirects followed by a 200 give 3, not
// 4.
EvidenceItem hopCountItem(const PageSnapshot& page) {
    return EvidenceItem::make(
        "hop_count", "Redirect responses", EvidenceRole::measured, EvidenceOrigin::redirectChain,
        EvidenceValue::integer(static_cast<std::int64_t>(page.redirects.size())),
        EvidenceUnit::items);
}

EvidenceItem chainResolvedItem(const PageSnapshot& page) {
    return EvidenceItem::make("chain_resolved", "A final, non-redirect response arrived",
                              EvidenceRole::observed, EvidenceOrigin::redirectChain,
                              EvidenceValue::boolean(isChainResolved(page)));
}

EvidenceItem stopReasonItem(RedirectStop::Reason reason) {
    return EvidenceItem::make("stop_reason", "Why Vantorel stopped", EvidenceRole::observed,
                              EvidenceOrigin::redirectChain,
                              EvidenceValue::text(std::string(rawValue(reason))));
}

// No sorting is needed, because the set is walked in ascending enum order whatever the order of
// insertion, so equal sets give equal text. An empty set gives an empty string.
std::string normalizationValue(const std::set<RedirectNormalization>& normalizations) {
    std::string value;
    for (const auto normalization : normalizations) {
        if (!value.empty())
            value += ',';
        value += rawValue(normalization);
    }
    return value;
}

// The chain, the URL and the status are listed in every case. A recorded stop adds its reason, and
// its limit if it has one, so the list has three, four or five items.
std::vector<EvidenceItem> redirectStopItems(const PageSnapshot& page) {
    std::vector<EvidenceItem> items;
    items.push_back(redirectChainItem(page));
    items.push_back(EvidenceItem::make("stopped_at_url", "Where the chain stopped",
                                       EvidenceRole::observed, EvidenceOrigin::redirectChain,
                                       EvidenceValue::url(page.finalURL)));
    if (page.redirectStop)
        items.push_back(stopReasonItem(page.redirectStop->reason));
    items.push_back(EvidenceItem::make("stop_status_code", "Status it stopped on",
                                       EvidenceRole::observed, EvidenceOrigin::httpResponse,
                                       EvidenceValue::integer(page.statusCode)));
    // Any limit the stop carries is shown here, whatever the reason; redirectChainItems shows it
    // only for a stop at the hop limit.
    if (page.redirectStop && page.redirectStop->limit)
        items.push_back(scanRedirectLimitItem(*page.redirectStop->limit));
    return items;
}

std::vector<EvidenceItem> redirectLoopItems(const PageSnapshot& page) {
    std::vector<EvidenceItem> items;
    items.push_back(redirectChainItem(page));
    items.push_back(EvidenceItem::make("loop_url", "URL the chain points back to",
                                       EvidenceRole::observed, EvidenceOrigin::redirectChain,
                                       EvidenceValue::url(page.finalURL)));
    // Finds the first hop that the repeated URL answered and reports it counted from 1. If first,
    // second and third redirect in turn and the third points back to second, the final URL is
    // second and the item says 2. When no recorded hop has that URL, the item is left out.
    for (std::size_t i = 0; i < page.redirects.size(); ++i) {
        if (page.redirects[i].url != page.finalURL)
            continue;
        items.push_back(
            EvidenceItem::make("loop_returns_to_hop", "Hop that URL first answered",
                               EvidenceRole::measured, EvidenceOrigin::redirectChain,
                               EvidenceValue::integer(static_cast<std::int64_t>(i + 1))));
        // A URL can be recorded more than once; without the break each match would add another
        // item under the same key.
        break;
    }
    return items;
}

// The final status is listed even when it is 0, which the label explains. The crawler limit is a
// fixed reference and always present, while this scan's own limit appears only if it ended the
// chain.
std::vector<EvidenceItem> redirectChainItems(const PageSnapshot& page) {
    std::vector<EvidenceItem> items;
    items.push_back(redirectChainItem(page));
    items.push_back(hopCountItem(page));
    items.push_back(EvidenceItem::make("final_status_code", "Final status (0: no response)",
                                       EvidenceRole::observed, EvidenceOrigin::httpResponse,
                                       EvidenceValue::integer(page.statusCode)));
    items.push_back(EvidenceItem::make("google_hop_limit", "Redirect hops Google's crawlers follow",
                                       EvidenceRole::threshold, EvidenceOrigin::configuration,
                                       EvidenceValue::integer(RedirectLimits::googleHopLimit),
                                       EvidenceUnit::items));
    // A limit recorded with another reason did not end the chain by its hop count, so it is not
    // shown as the scan's limit here.
    if (page.redirectStop && page.redirectStop->reason == RedirectStop::Reason::hopLimit &&
        page.redirectStop->limit)
        items.push_back(scanRedirectLimitItem(*page.redirectStop->limit));
    return items;
}

std::vector<EvidenceItem> longChainItems(const PageSnapshot& page, bool includeThreshold) {
    std::vector<EvidenceItem> items;
    items.push_back(redirectChainItem(page));
    items.push_back(hopCountItem(page));
    // The caller decides whether the threshold belongs to the finding; the chain's length is not
    // compared with it here.
    if (includeThreshold) {
        items.push_back(EvidenceItem::make(
            "long_chain_threshold", "Hops from which a chain is long", EvidenceRole::threshold,
            EvidenceOrigin::configuration, EvidenceValue::integer(RedirectLimits::longChainHops),
            EvidenceUnit::items));
    }
    return items;
}

std::vector<EvidenceItem> invalidLocationItems(const PageSnapshot& page,
                                               RedirectStop::Reason reason,
                                               const std::optional<std::string>& location) {
    // The state is read from the reason first, not from the text: an invalid-location stop is
    // "invalid" with or without a value. For any other reason a recorded value means "empty" and
    // none means "missing". Callers must therefore pass only stops caused by the Location, as a
    // hop-limit stop with a value would also be called "empty".
    std::string state = "missing";
    if (reason == RedirectStop::Reason::invalidLocation)
        state = "invalid";
    else if (location)
        state = "empty";
    std::vector<EvidenceItem> items;
    items.push_back(EvidenceItem::make("location_state", "Location header", EvidenceRole::observed,
                                       EvidenceOrigin::httpHeader,
                                       EvidenceValue::text(std::move(state))));
    // The presence of a value is tested, not its content: an empty Location still adds both items,
    // with empty text and false for the cut, while a missing one adds neither.
    if (location) {
        items.push_back(EvidenceItem::make(
            "location_header",
            "Location value (as received, credentials removed, first 300 characters)",
            EvidenceRole::observed, EvidenceOrigin::httpHeader, EvidenceValue::text(*location)));
        items.push_back(EvidenceItem::make("location_header_cut",
                                           "Location value was longer than 300 characters",
                                           EvidenceRole::measured, EvidenceOrigin::httpHeader,
                                           EvidenceValue::boolean(wasCut(*location))));
    }
    items.push_back(EvidenceItem::make("status_code", "HTTP status", EvidenceRole::observed,
                                       EvidenceOrigin::httpResponse,
                                       EvidenceValue::integer(page.statusCode)));
    items.push_back(EvidenceItem::make("response_url", "URL that answered with the redirect",
                                       EvidenceRole::observed, EvidenceOrigin::httpResponse,
                                       EvidenceValue::url(page.finalURL)));
    items.push_back(redirectChainItem(page));
    return items;
}

// The caller has already picked the hops; no length is compared with the maximum here. The maximum
// is listed only so that a reader can set the lengths against it.
std::vector<EvidenceItem> longTargetItems(const std::vector<ResolvedRedirectHop>& hops,
                                          const PageSnapshot& page) {
    std::vector<EvidenceRecord> records;
    records.reserve(hops.size());
    for (const auto& hop : hops) {
        EvidenceRecord record = redirectHopRecord(hop, page);
        const RedirectHop* recorded = recordedHop(hop, page);
        // A target was shortened when its stored text has fewer characters than its full length:
        // 8,192 stored of 9,000 gives true, 5,000 of 5,000 gives false. Unlike wasCut this needs
        // no ellipsis, because the full length is known. Without a recorded target there is
        // nothing to compare, so the cell is null.
        record["target_cut"] =
            recorded && recorded->target
                ? EvidenceScalar::boolean(Text::graphemeCount(*recorded->target) < hop.targetLength)
                : EvidenceScalar::null();
        records.push_back(std::move(record));
    }
    return {
        EvidenceItem::make("hops", "Hops with a long target (stored up to 8,192 characters)",
                           EvidenceRole::observed, EvidenceOrigin::redirectChain,
                           EvidenceValue::records(std::move(records))),
        EvidenceItem::make("max_target_length", "Longest target", EvidenceRole::threshold,
                           EvidenceOrigin::configuration,
                           EvidenceValue::integer(RedirectLimits::maxTargetLength),
                           EvidenceUnit::characters),
    };
}

// The selected hops come first and the whole chain after them, so a downgrading hop appears in
// both lists; its index is the same in each.
std::vector<EvidenceItem> downgradeItems(const std::vector<ResolvedRedirectHop>& hops,
                                         const PageSnapshot& page) {
    return {
        EvidenceItem::make("downgrade_hops", "Hops from HTTPS to HTTP", EvidenceRole::observed,
                           EvidenceOrigin::redirectChain,
                           EvidenceValue::records(hopRecords(hops, page))),
        redirectChainItem(page),
    };
}

std::vector<EvidenceItem> temporaryNormalizationItems(const std::vector<ResolvedRedirectHop>& hops,
                                                      const PageSnapshot& page) {
    std::vector<EvidenceRecord> records;
    records.reserve(hops.size());
    for (const auto& hop : hops) {
        EvidenceRecord record = redirectHopRecord(hop, page);
        const auto normalizations = hop.normalizations();
        // A hop for which no normalisations can be given gets empty text, not null, so the column
        // holds text in every row.
        record["normalization"] =
            EvidenceScalar::text(normalizations ? normalizationValue(*normalizations) : "");
        records.push_back(std::move(record));
    }
    return {EvidenceItem::make("hops", "Temporary redirects that only normalize the URL",
                               EvidenceRole::observed, EvidenceOrigin::redirectChain,
                               EvidenceValue::records(std::move(records)))};
}

// The failing hop is wrapped as a list of one so that it has the same shape as the chain. The hop
// count and the resolved flag show whether the scan got past this hop to a final response, which
// can happen although the browser gives up.
std::vector<EvidenceItem> browserLimitItems(const ResolvedRedirectHop& hop,
                                            const PageSnapshot& page) {
    return {
        EvidenceItem::make("failing_hop", "Redirect where Chrome fails", EvidenceRole::observed,
                           EvidenceOrigin::redirectChain,
                           EvidenceValue::records({redirectHopRecord(hop, page)})),
        hopCountItem(page),
        chainResolvedItem(page),
        EvidenceItem::make("chrome_redirect_limit", "Redirect response where Chrome fails",
                           EvidenceRole::threshold, EvidenceOrigin::configuration,
                           EvidenceValue::integer(RedirectLimits::chromeFailingHop),
                           EvidenceUnit::items),
        redirectChainItem(page),
    };
}

std::vector<EvidenceItem> metaRefreshItems(const MetaRefresh& refresh, std::string_view target,
                                           EvidenceSource origin, const PageSnapshot& page) {
    // `page.raw` holds the served HTML's values when they are kept apart from the page's own,
    // which are then the rendered ones. Without it the page's own values are those of the served
    // HTML, so this is false even if they redirect.
    const bool renderedRedirects = page.raw && redirectsElsewhere(page.metaRefresh, page);
    // Rendered HTML is named only when that version really redirects and the finding was not
    // reported for the served one; every other combination falls back to the served HTML.
    const EvidenceOrigin itemOrigin = renderedRedirects && origin != EvidenceSource::rawHTML
                                          ? EvidenceOrigin::renderedHTML
                                          : EvidenceOrigin::rawHTML;
    std::vector<std::string> versions;
    // Without a separate served version there is only one place the reported refresh can come
    // from, so it is listed without a test. Otherwise each version is tested by itself against the
    // page's final URL, and both are listed, served first, when both redirect.
    if (!page.raw) {
        versions.push_back(std::string(rawValue(EvidenceOrigin::rawHTML)));
    } else {
        if (redirectsElsewhere(page.raw->metaRefresh, page))
            versions.push_back(std::string(rawValue(EvidenceOrigin::rawHTML)));
        if (redirectsElsewhere(page.metaRefresh, page))
            versions.push_back(std::string(rawValue(EvidenceOrigin::renderedHTML)));
    }

    std::vector<EvidenceItem> items;
    items.push_back(EvidenceItem::make(
        "meta_refresh_content",
        "content attribute (as written, credentials removed, first 300 characters)",
        EvidenceRole::observed, itemOrigin, EvidenceValue::text(refresh.content)));
    items.push_back(EvidenceItem::make(
        "meta_refresh_content_cut", "content was longer than 300 characters",
        EvidenceRole::measured, itemOrigin, EvidenceValue::boolean(wasCut(refresh.content))));
    items.push_back(EvidenceItem::make("delay", "Delay", EvidenceRole::observed, itemOrigin,
                                       EvidenceValue::integer(refresh.delay),
                                       EvidenceUnit::seconds));
    items.push_back(EvidenceItem::make("target", "Target (resolved, stored up to 8,192 characters)",
                                       EvidenceRole::observed, itemOrigin,
                                       EvidenceValue::url(std::string(target))));
    items.push_back(EvidenceItem::make("in_head", "In <head>", EvidenceRole::observed, itemOrigin,
                                       EvidenceValue::boolean(refresh.inHead)));
    items.push_back(EvidenceItem::make(
        "found_in", "HTML versions that redirect with a meta refresh", EvidenceRole::observed,
        EvidenceOrigin::rawVsRendered, EvidenceValue::textList(std::move(versions))));
    // The first condition also guarantees that `page.raw` is set, so it must stay ahead of the
    // accesses to it. The reported refresh is compared as a whole with the served one; when they
    // are equal, as when the served one is itself reported, the item would only repeat the content
    // above. A served refresh that does not redirect elsewhere is still shown.
    if (renderedRedirects && page.raw->metaRefresh && *page.raw->metaRefresh != refresh) {
        items.push_back(EvidenceItem::make(
            "raw_content",
            "Served HTML's content attribute (its refresh differs in content or placement)",
            EvidenceRole::observed, EvidenceOrigin::rawHTML,
            EvidenceValue::text(page.raw->metaRefresh->content)));
    }
    return items;
}

// --- Requests without a response, made-up URLs and URL variants ------------

std::vector<EvidenceItem> originFailureItems(std::vector<TransportFailureRecord> records,
                                             std::int64_t answered, std::int64_t total) {
    // The key holds views into the record, so it may be used only while the record stays in place,
    // as within one comparison. The kind is ordered by its raw text, so reordering the enum does
    // not change the evidence.
    const auto key = [](const TransportFailureRecord& record) {
        return std::tuple(std::string_view(record.url), std::string_view(record.request),
                          rawValue(record.kind), std::string_view(record.message));
    };
    // std::sort may swap equal elements, but the key covers all four fields that are shown, so
    // tied records give the same rows. The result thus does not depend on the order in which
    // requests failed. The vector is this function's own copy.
    std::sort(records.begin(), records.end(),
              [&](const auto& a, const auto& b) { return key(a) < key(b); });
    std::vector<EvidenceRecord> rows;
    rows.reserve(records.size());
    for (const auto& record : records) {
        rows.push_back({
            {"url", EvidenceScalar::text(record.url)},
            {"kind", EvidenceScalar::text(std::string(rawValue(record.kind)))},
            {"message", EvidenceScalar::text(record.message)},
            {"request", EvidenceScalar::text(record.request)},
        });
    }
    // Both counts are taken as the caller gives them and are not checked against the number of
    // rows.
    return {
        EvidenceItem::make("failures", "Requests without an HTTP response", EvidenceRole::observed,
                           EvidenceOrigin::transport, EvidenceValue::records(std::move(rows))),
        EvidenceItem::make("answered_requests", "Requests to this origin that got an HTTP response",
                           EvidenceRole::measured, EvidenceOrigin::transport,
                           EvidenceValue::integer(answered), EvidenceUnit::items),
        EvidenceItem::make("total_requests", "Requests to this origin", EvidenceRole::measured,
                           EvidenceOrigin::transport, EvidenceValue::integer(total),
                           EvidenceUnit::items),
    };
}

std::vector<EvidenceItem> missingPageProbeItems(const MissingPageProbe& probe,
                                                const PageSnapshot& page) {
    // One origin marks all items as facts about the made-up URL and not about a crawled page. That
    // is why the chain item is built here: redirectChainItem would label it with the redirect
    // chain's origin.
    constexpr auto origin = EvidenceOrigin::missingPageProbe;
    std::vector<EvidenceItem> items{
        EvidenceItem::make("probe_url", "Made-up URL requested", EvidenceRole::observed, origin,
                           EvidenceValue::url(probe.url)),
        EvidenceItem::make("status_code", "HTTP status", EvidenceRole::observed, origin,
                           EvidenceValue::integer(page.statusCode)),
        EvidenceItem::make("final_url", "URL of the final response", EvidenceRole::observed, origin,
                           EvidenceValue::url(page.finalURL)),
        EvidenceItem::make("redirect_chain", "Redirect chain (each hop's URL, status and target)",
                           EvidenceRole::observed, origin,
                           EvidenceValue::records(redirectChainRecords(page))),
    };
    // Title, text length and the version they were read from make sense only for HTML. The content
    // type is listed for other responses too, where it explains why those items are absent.
    const bool html = page.isHTML();
    if (html && page.title) {
        items.push_back(EvidenceItem::make("title", "Title", EvidenceRole::observed, origin,
                                           EvidenceValue::text(*page.title)));
    }
    // The test is for a recorded length, not for a length above zero, so an HTML page without
    // visible text still reports 0.
    if (html && page.textLength) {
        items.push_back(EvidenceItem::make("text_length", "Visible text", EvidenceRole::measured,
                                           origin, EvidenceValue::integer(*page.textLength),
                                           EvidenceUnit::characters));
    }
    if (page.contentType) {
        items.push_back(EvidenceItem::make("content_type", "Content type", EvidenceRole::observed,
                                           origin, EvidenceValue::text(*page.contentType)));
    }
    if (html) {
        items.push_back(EvidenceItem::make(
            "content_version", "Title and text read from", EvidenceRole::observed, origin,
            EvidenceValue::text(page.wasRendered() ? "rendered_html" : "raw_html")));
    }
    return items;
}

std::vector<EvidenceItem> urlVariantItems(const std::vector<std::string>& otherURLs,
                                          std::int64_t count) {
    // A hostile site can serve one page under thousands of spellings; every
    // finding of the group lists the same first few.
    constexpr std::int64_t maxListedVariants = 50;
    // `count` includes the URL the finding is about and `otherURLs` does not, hence the minus one.
    // For a group of 120 URLs at most 50 are listed, the length says 119 and the count item 120.
    // The length comes from the count because the caller may pass only the first few URLs; `count`
    // must be at least 1 or the length would be negative.
    return {
        EvidenceItem::make("variant_urls", "Same page under other URLs", EvidenceRole::reference,
                           EvidenceOrigin::scanComparison, EvidenceValue::urlList(otherURLs),
                           std::nullopt, {.maxItems = maxListedVariants, .length = count - 1}),
        EvidenceItem::make("variant_count", "URLs in the group", EvidenceRole::measured,
                           EvidenceOrigin::scanComparison, EvidenceValue::integer(count),
                           EvidenceUnit::items),
    };
}

} // namespace vantorel::HTTPEvidence
