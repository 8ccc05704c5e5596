// The raw values below are written to the scan database and the exports;
// a changed or reordered value would make stored scans unreadable.

#include <VantorelCore/HTTPFacts/BodyDecoding.h>
#include <VantorelCore/HTTPFacts/HTTPStatusClass.h>
#include <VantorelCore/HTTPFacts/HeaderByteCount.h>
#include <VantorelCore/HTTPFacts/MarkupPositions.h>
#include <VantorelCore/HTTPFacts/MixedContent.h>
#include <VantorelCore/HTTPFacts/RateLimitRetries.h>
#include <VantorelCore/HTTPFacts/RedirectNormalization.h>
#include <VantorelCore/HTTPFacts/RedirectPermanence.h>
#include <VantorelCore/HTTPFacts/RedirectStop.h>
#include <VantorelCore/HTTPFacts/ResourceCheckOutcome.h>
#include <VantorelCore/HTTPFacts/ResourceSize.h>
#include <VantorelCore/HTTPFacts/ResponseFacts.h>
#include <VantorelCore/HTTPFacts/TransportFailure.h>
#include <VantorelCore/HTTPFacts/UpgradeInsecureRequests.h>
#include <VantorelCore/JSON/JSON.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

std::string hyphenated(std::string text) {
    for (auto& c : text)
        c = c == '_' ? '-' : c;
    return text;
}

std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

template <RawValueEnum E>
void expectStoredValues(const std::vector<std::string>& expected) {
    std::vector<std::string> actual;
    for (const auto value : allCases<E>()) {
        actual.emplace_back(rawValue(value));
        EXPECT_EQ(json::decode<E>(json::encode(value)), value);
    }
    EXPECT_EQ(actual, expected);
    for (const auto& raw : expected) {
        for (const auto& mangled : {hyphenated(raw), capitalised(raw), raw + " "}) {
            if (mangled != raw) {
                EXPECT_THROW(json::decode<E>(Json(mangled)), DecodeError) << mangled;
            }
        }
    }
    EXPECT_THROW(json::decode<E>(Json(0)), DecodeError);
}

TEST(StoredEnums, RawValuesInDeclarationOrder) {
    expectStoredValues<TransportFailure>({"timeout", "dns", "connection_refused", "connection_lost",
                                          "tls_certificate_date", "tls_certificate_untrusted",
                                          "tls_handshake", "no_network", "other"});
    expectStoredValues<HTTPStatusClass>(
        {"success", "redirect", "unauthorized", "forbidden", "not_found", "gone", "client_error",
         "rate_limited", "service_unavailable", "server_error", "no_response", "other"});
    expectStoredValues<MixedContent::Handling>(
        {"blocked", "autoupgrade", "policy_upgrade", "spec_unclear"});
    expectStoredValues<MixedContent::Reason>({"blockable_type", "image_set", "ip_address_host",
                                              "cross_origin", "upgradeable_image",
                                              "upgrade_insecure_requests", "upgradeable_media"});
    expectStoredValues<RateLimitRetries::StopReason>(
        {"max_retries", "retry_after_too_long", "scan_budget_exhausted"});
    expectStoredValues<BodyDecoding>({"identity", "decoded", "not_decoded", "unverified"});
    expectStoredValues<HeaderByteCount::Measurement>({"measured", "estimated"});
    expectStoredValues<ResponseFacts::TotalBasis>(
        {"body_and_measured_headers", "body_and_estimated_headers", "body_only"});
    expectStoredValues<MarkupPositions::Status>({"located", "unavailable"});
    expectStoredValues<MarkupPositions::Kind>({"canonical", "robots_meta", "json_ld"});
    expectStoredValues<RedirectPermanence>({"permanent", "temporary", "other"});
    expectStoredValues<RedirectNormalization>({"http_to_https", "www", "trailing_slash"});
    expectStoredValues<RedirectStop::Reason>({"loop", "hop_limit", "missing_location",
                                              "invalid_location", "private_network", "off_origin"});
    expectStoredValues<ResourceReference::Kind>({"image", "script", "stylesheet"});
    expectStoredValues<ResourceCheckOutcome>({"ok",
                                              "http_error",
                                              "access_limited",
                                              "rate_limited",
                                              "redirect_unresolved",
                                              "stopped_hop_limit",
                                              "stopped_off_origin",
                                              "stopped_private",
                                              "stopped_robots",
                                              "timeout",
                                              "tls_error",
                                              "dns_error",
                                              "connection_error",
                                              "skipped_cross_origin",
                                              "skipped_robots",
                                              "skipped_page_limit",
                                              "skipped_request_budget",
                                              "skipped_time_budget",
                                              "skipped_origin_unhealthy",
                                              "skipped_cancelled",
                                              "skipped_disabled"});
    expectStoredValues<ResourceCheckOutcomeGroup>({"checked", "failed", "not_checked"});
    expectStoredValues<ResourceSize>({"size_exact", "size_lower_bound", "size_declared",
                                      "size_not_requested", "size_unknown_encoded",
                                      "size_skipped_byte_budget", "size_transfer_failed"});
    expectStoredValues<UpgradeInsecureRequests>({"http_header", "meta"});
}

} // namespace
} // namespace vantorel
