#include <VantorelCore/HTTPFacts/ResourceCheckLimits.h>
#include <VantorelCore/HTTPFacts/ResourceCheckOutcome.h>
#include <VantorelCore/JSON/JSONText.h>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vantorel {
namespace {

using Outcome = ResourceCheckOutcome;
using Group = ResourceCheckOutcomeGroup;

TEST(ResourceCheckOutcome, FromFinalStatus) {
    struct Case {
        std::int64_t status;
        Outcome expected;
    };
    const Case cases[] = {
        {100, Outcome::ok},
        {200, Outcome::ok},
        {299, Outcome::ok},
        {300, Outcome::redirectUnresolved},
        {399, Outcome::redirectUnresolved},
        {400, Outcome::httpError},
        {401, Outcome::accessLimited},
        {402, Outcome::httpError},
        {403, Outcome::accessLimited},
        {404, Outcome::httpError},
        {407, Outcome::accessLimited},
        {408, Outcome::accessLimited},
        {410, Outcome::httpError},
        {418, Outcome::httpError},
        {425, Outcome::accessLimited},
        {429, Outcome::rateLimited},
        {451, Outcome::accessLimited},
        {452, Outcome::httpError},
        {599, Outcome::httpError},
        {600, Outcome::connectionError},
        {99, Outcome::connectionError},
        {0, Outcome::connectionError},
        {-301, Outcome::connectionError},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resourceCheckOutcome(c.status), c.expected) << c.status;
}

TEST(ResourceCheckOutcome, FromTransportFailure) {
    EXPECT_EQ(resourceCheckOutcome(TransportFailure::timeout), Outcome::timeout);
    EXPECT_EQ(resourceCheckOutcome(TransportFailure::dns), Outcome::dnsError);
    for (const auto tls :
         {TransportFailure::tlsCertificateDate, TransportFailure::tlsCertificateUntrusted,
          TransportFailure::tlsHandshake})
        EXPECT_EQ(resourceCheckOutcome(tls), Outcome::tlsError);
    for (const auto connection :
         {TransportFailure::connectionRefused, TransportFailure::connectionLost,
          TransportFailure::noNetwork, TransportFailure::other})
        EXPECT_EQ(resourceCheckOutcome(connection), Outcome::connectionError);
}

TEST(ResourceCheckOutcome, GroupsAndOrder) {
    std::size_t counts[3] = {};
    for (const auto outcome : allCases<Outcome>())
        ++counts[static_cast<std::size_t>(outcomeGroup(outcome))];
    EXPECT_EQ(counts[0], 9u);
    EXPECT_EQ(counts[1], 4u);
    EXPECT_EQ(counts[2], 8u);
    EXPECT_EQ(outcomeGroup(Outcome::stoppedRobots), Group::checked);
    EXPECT_EQ(outcomeGroup(Outcome::timeout), Group::failed);
    EXPECT_EQ(outcomeGroup(Outcome::connectionError), Group::failed);
    EXPECT_EQ(outcomeGroup(Outcome::skippedCrossOrigin), Group::notChecked);
    EXPECT_TRUE(isChecked(Outcome::redirectUnresolved));
    EXPECT_FALSE(isChecked(Outcome::dnsError));
    for (const auto outcome : allCases<Outcome>()) {
        // Every outcome left out by a rule or budget is a "skipped" one.
        EXPECT_EQ(outcomeGroup(outcome) == Group::notChecked,
                  rawValue(outcome).starts_with("skipped_"))
            << rawValue(outcome);
    }

    std::vector<Outcome> sorted{Outcome::skippedDisabled, Outcome::timeout, Outcome::ok,
                                Outcome::accessLimited};
    std::ranges::sort(sorted);
    EXPECT_EQ(sorted, (std::vector<Outcome>{Outcome::ok, Outcome::accessLimited, Outcome::timeout,
                                            Outcome::skippedDisabled}));
}

TEST(ResourceCheckLimits, DefaultsAreInRange) {
    const ResourceCheckLimits defaults;
    EXPECT_EQ(defaults.clamped(), defaults);
    EXPECT_TRUE(defaults.enabled);
    EXPECT_EQ(defaults.maxBodyBytesPerResource, 2 * 1024 * 1024);
    EXPECT_EQ(defaults.maxCountedBytes, 50 * 1024 * 1024);
}

TEST(ResourceCheckLimits, ClampingBringsEachFieldIntoRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        ResourceCheckLimits input;
        ResourceCheckLimits expected;
    };
    auto with = [](auto change) {
        ResourceCheckLimits limits;
        change(limits);
        return limits;
    };
    const Case cases[] = {
        {with([&](auto& l) { l.idleTimeout = nan; }), with([](auto& l) { l.idleTimeout = 2.0; })},
        {with([&](auto& l) { l.idleTimeout = infinity; }),
         with([](auto& l) { l.idleTimeout = 20.0; })},
        {with([&](auto& l) { l.idleTimeout = -infinity; }),
         with([](auto& l) { l.idleTimeout = 2.0; })},
        {with([](auto& l) { l.requestDeadline = 1000; }),
         with([](auto& l) { l.requestDeadline = 60.0; })},
        {with([&](auto& l) { l.requestDeadline = nan; }),
         with([](auto& l) { l.requestDeadline = 5.0; })},
        {with([](auto& l) { l.phaseTimeLimit = 0; }),
         with([](auto& l) { l.phaseTimeLimit = 30.0; })},
        {with([&](auto& l) { l.phaseTimeLimit = nan; }),
         with([](auto& l) { l.phaseTimeLimit = 30.0; })},
        {with([](auto& l) { l.maxRequests = -5; }), with([](auto& l) { l.maxRequests = 0; })},
        {with([](auto& l) { l.maxRequests = 10'001; }),
         with([](auto& l) { l.maxRequests = 10'000; })},
        {with([](auto& l) { l.maxCandidatesPerPage = 0; }),
         with([](auto& l) { l.maxCandidatesPerPage = 1; })},
        {with([](auto& l) { l.maxBodyBytesPerResource = 1; }),
         with([](auto& l) { l.maxBodyBytesPerResource = 65'536; })},
        {with([](auto& l) { l.maxCountedBytes = 1'000'000'000'000; }),
         with([](auto& l) { l.maxCountedBytes = 524'288'000; })},
        {with([](auto& l) { l.maxRedirects = 20; }), with([](auto& l) { l.maxRedirects = 19; })},
        {with([](auto& l) { l.concurrency = 0; }), with([](auto& l) { l.concurrency = 1; })},
        {with([](auto& l) { l.concurrency = 64; }), with([](auto& l) { l.concurrency = 6; })},
        {with([](auto& l) { l.originFailureLimit = 0; }),
         with([](auto& l) { l.originFailureLimit = 1; })},
        {with([](auto& l) { l.originFailureLimit = 100; }),
         with([](auto& l) { l.originFailureLimit = 20; })},
        {with([](auto& l) {
             l.enabled = false;
             l.maxRequests = std::numeric_limits<std::int64_t>::min();
         }),
         with([](auto& l) {
             l.enabled = false;
             l.maxRequests = 0;
         })},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].input.clamped(), cases[i].expected) << "case " << i;
}

TEST(ResourceCheckLimits, NaNFieldsNeverCompareEqual) {
    ResourceCheckLimits limits;
    limits.idleTimeout = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(limits, limits);
}

TEST(ResourceCheckLimits, RecheckCeilings) {
    const auto recheck = ResourceCheckLimits{}.clampedForRecheck();
    ResourceCheckLimits expected;
    expected.maxRequests = 100;
    expected.maxCountedBytes = 10'485'760;
    expected.phaseTimeLimit = 60.0;
    EXPECT_EQ(recheck, expected);

    ResourceCheckLimits modest;
    modest.maxRequests = 20;
    modest.phaseTimeLimit = 45;
    modest.maxCountedBytes = 1'000'000'000'000;
    const auto modestRecheck = modest.clampedForRecheck();
    EXPECT_EQ(modestRecheck.maxRequests, 20);
    EXPECT_EQ(modestRecheck.phaseTimeLimit, 45.0);
    EXPECT_EQ(modestRecheck.maxCountedBytes, 10'485'760);

    ResourceCheckLimits tiny;
    tiny.phaseTimeLimit = 1;
    EXPECT_EQ(tiny.clampedForRecheck().phaseTimeLimit, 30.0);
}

TEST(ResourceCheckLimits, StoredFormRequiresEveryKey) {
    const ResourceCheckLimits limits{false, 7, 8, 70'000, 9, 3, 2.5, 6.0, 31.0, 2, 4};
    const std::string text = writeJSON(json::encode(limits));
    EXPECT_EQ(
        text,
        R"({"concurrency":2,"enabled":false,"idleTimeout":2.5,"maxBodyBytesPerResource":70000,)"
        R"("maxCandidatesPerPage":8,"maxCountedBytes":9,"maxRedirects":3,"maxRequests":7,)"
        R"("originFailureLimit":4,"phaseTimeLimit":31.0,"requestDeadline":6.0})");
    EXPECT_EQ(decodeStoredJSON<ResourceCheckLimits>(text), limits);

    // Stored values are taken as they stand, out of range or not.
    Json stored = json::encode(ResourceCheckLimits{});
    stored["maxRequests"] = 123'456;
    stored["idleTimeout"] = 10; // an integer is a number of seconds too
    EXPECT_EQ(json::decode<ResourceCheckLimits>(stored).maxRequests, 123'456);

    const Json complete = json::encode(ResourceCheckLimits{});
    for (const auto& [key, value] : complete.items()) {
        Json missing = json::encode(ResourceCheckLimits{});
        missing.erase(key);
        EXPECT_THROW(json::decode<ResourceCheckLimits>(missing), DecodeError) << key;
        Json wrong = json::encode(ResourceCheckLimits{});
        wrong[key] = value.is_boolean() ? Json(1) : Json(true);
        EXPECT_THROW(json::decode<ResourceCheckLimits>(wrong), DecodeError) << key;
    }
    Json fraction = json::encode(ResourceCheckLimits{});
    fraction["maxRedirects"] = 2.5;
    EXPECT_THROW(json::decode<ResourceCheckLimits>(fraction), DecodeError);
}

} // namespace
} // namespace vantorel
