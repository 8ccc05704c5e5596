#include <VantorelCore/HTTPFacts/RateLimitRetries.h>
#include <VantorelCore/JSON/JSONText.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using StopReason = RateLimitRetries::StopReason;

TEST(RateLimitRetries, Summaries) {
    struct Case {
        RateLimitRetries retries;
        std::string_view expected;
    };
    const Case cases[] = {
        {{{{std::nullopt, 1}, {"2", 2}}, StopReason::maxRetries},
         "Retried 2 times after 429 (waited 1 s, 2 s); still 429 after the last retry."},
        {{{{"30", 30}}, StopReason::retryAfterTooLong},
         "Retried 1 time after 429 (waited 30 s); Retry-After asked for a longer wait than "
         "Vantorel allows, so it stopped."},
        {{{}, StopReason::scanBudgetExhausted},
         "Not retried; the scan's retry budget was used up."},
        {{{}, std::nullopt}, "Not retried."},
        {{{{std::nullopt, 150}}, std::nullopt},
         "Retried 1 time after 429 (waited about 2 minutes)."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.retries.summary(), c.expected);
    }
}

TEST(RateLimitRetries, PageLine) {
    const Date now{};
    const RateLimitRetries twice{{{std::nullopt, 1}, {std::nullopt, 2}}, StopReason::maxRetries};
    EXPECT_EQ(pageRateLimitSummary("5", std::nullopt, now), "Retry-After: 5 (5 s)");
    EXPECT_EQ(pageRateLimitSummary("x", twice, now),
              "Retry-After: x (not a valid delay or HTTP date); Retried 2 times after 429 (waited "
              "1 s, 2 s); still 429 after the last retry.");
    EXPECT_EQ(pageRateLimitSummary(std::nullopt, RateLimitRetries{}, now), "Not retried.");
    EXPECT_EQ(pageRateLimitSummary(std::nullopt, std::nullopt, now), std::nullopt);
}

TEST(RateLimitRetries, StoredForm) {
    const RateLimitRetries full{{{"120", 30}, {std::nullopt, 2.5}}, StopReason::retryAfterTooLong};
    EXPECT_EQ(writeJSON(json::encode(full)),
              R"({"attempts":[{"retryAfter":"120","waitedSeconds":30.0},{"waitedSeconds":2.5}],)"
              R"("stoppedBecause":"retry_after_too_long"})");
    EXPECT_EQ(decodeStoredJSON<RateLimitRetries>(writeJSON(json::encode(full))), full);

    EXPECT_EQ(decodeStoredJSON<RateLimitRetries>(R"({"attempts":[{"waitedSeconds":1}]})"),
              (RateLimitRetries{{{std::nullopt, 1}}, std::nullopt}));
    EXPECT_EQ(
        decodeStoredJSON<RateLimitRetries>(R"({"attempts":[],"stoppedBecause":null,"other":1})"),
        RateLimitRetries{});

    for (const char* bad : {
             R"({})",
             R"({"stoppedBecause":"max_retries"})",
             R"({"attempts":[{}]})",
             R"({"attempts":[{"waitedSeconds":"1"}]})",
             R"({"attempts":[],"stoppedBecause":"max-retries"})",
             R"({"attempts":{}})",
         }) {
        EXPECT_THROW(decodeStoredJSON<RateLimitRetries>(bad), DecodeError) << bad;
    }
}

} // namespace
} // namespace vantorel
