#include <Tests/Support/EvidenceText.h>
#include <VantorelAnalysis/Evidence/RobotsRuleEvidence.h>

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace vantorel {
namespace {

using testing::recordText;
using Scalar = EvidenceScalar;

TEST(RobotsRuleEvidence, RuleRecords) {
    struct Case {
        const char* name;
        std::optional<RobotsTxt::Rule> rule;
        std::optional<std::string> group;
        bool allowed;
        EvidenceRecord expected;
    };
    const Case cases[] = {
        {"a rule with its line",
         RobotsTxt::Rule{.allow = false, .pattern = "/private/", .line = 4},
         "gptbot",
         false,
         {{"group", Scalar::text("gptbot")},
          {"text", Scalar::text("Disallow: /private/")},
          {"line", Scalar::integer(4)},
          {"allowed", Scalar::boolean(false)}}},
        {"a rule without a line",
         RobotsTxt::Rule{.allow = true, .pattern = "/", .line = std::nullopt},
         "*",
         true,
         {{"group", Scalar::text("*")},
          {"text", Scalar::text("Allow: /")},
          {"line", Scalar::null()},
          {"allowed", Scalar::boolean(true)}}},
        {"no rule matched",
         std::nullopt,
         "*",
         true,
         {{"group", Scalar::text("*")},
          {"text", Scalar::null()},
          {"line", Scalar::null()},
          {"allowed", Scalar::boolean(true)}}},
        {"no group",
         std::nullopt,
         std::nullopt,
         true,
         {{"group", Scalar::null()},
          {"text", Scalar::null()},
          {"line", Scalar::null()},
          {"allowed", Scalar::boolean(true)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recordText(evidenceRecord(c.rule, c.group, c.allowed)), recordText(c.expected));
    }
}

} // namespace
} // namespace vantorel
