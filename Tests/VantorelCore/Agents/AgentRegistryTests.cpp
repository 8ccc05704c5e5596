#include <VantorelCore/Agents/AgentRegistry.h>
#include <VantorelCore/JSON/JSONText.h>

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace vantorel {
namespace {

std::vector<std::string> ids(const std::vector<AgentEntry>& entries) {
    std::vector<std::string> result;
    for (const auto& entry : entries)
        result.push_back(entry.id);
    return result;
}

TEST(AgentRegistry, ListsTheThirtyEntriesInRegistryOrder) {
    const std::vector<std::string> expected{
        "oai-searchbot",
        "gptbot",
        "chatgpt-user",
        "oai-adsbot",
        "claudebot",
        "claude-searchbot",
        "claude-user",
        "claude-agent",
        "perplexitybot",
        "perplexity-user",
        "facebookexternalhit",
        "meta-webindexer",
        "meta-externalagent",
        "meta-externalfetcher",
        "meta-externalads",
        "googlebot",
        "google-extended",
        "google-agent",
        "google-gemininotebook",
        "googlemessages",
        "applebot",
        "applebot-extended",
        "ccbot",
        "amazonbot",
        "amzn-searchbot",
        "amzn-user",
        "duckassistbot",
        "mistralai-user",
        "mistralai-index",
        "mistralai-training",
    };
    EXPECT_EQ(ids(AgentRegistry::entries()), expected);

    // Operators come in one run each, in the fixed operator order.
    std::vector<std::string> operators;
    for (const auto& entry : AgentRegistry::entries()) {
        if (operators.empty() || operators.back() != entry.operatorName)
            operators.push_back(entry.operatorName);
    }
    EXPECT_EQ(operators, (std::vector<std::string>{"OpenAI", "Anthropic", "Perplexity", "Meta",
                                                   "Google", "Apple", "Common Crawl", "Amazon",
                                                   "DuckDuckGo", "Mistral AI"}));
}

TEST(AgentRegistry, CountsPerClass) {
    std::map<AgentClass, int> counts;
    for (const auto& entry : AgentRegistry::entries())
        ++counts[entry.agentClass];
    const std::map<AgentClass, int> expected{
        {AgentClass::searchIndex, 2},  {AgentClass::aiSearch, 7}, {AgentClass::aiTraining, 6},
        {AgentClass::userFetch, 7},    {AgentClass::preview, 2},  {AgentClass::browserAgent, 2},
        {AgentClass::controlToken, 2}, {AgentClass::other, 2},
    };
    EXPECT_EQ(counts, expected);
}

TEST(AgentRegistry, KeepsItsInvariants) {
    std::set<std::string> seenIDs;
    std::map<std::pair<std::string, std::string>, std::string> urlByOperatorAndTitle;
    int withFallbackTokens = 0;
    for (const auto& entry : AgentRegistry::entries()) {
        SCOPED_TRACE(entry.id);
        EXPECT_TRUE(seenIDs.insert(entry.id).second);
        EXPECT_LE(entry.robotsTokens.size(), 1u);
        EXPECT_EQ(entry.source.accessed, AgentRegistry::date);
        EXPECT_EQ(!entry.fallbackTokens.empty(),
                  entry.fallback == RobotsFallback::documentedTokens);
        withFallbackTokens += entry.fallbackTokens.empty() ? 0 : 1;
        const bool control = entry.agentClass == AgentClass::controlToken;
        EXPECT_EQ(entry.sendsRequests, !control);
        EXPECT_EQ(entry.userAgentToken.has_value(), !control);
        const auto [it, inserted] = urlByOperatorAndTitle.emplace(
            std::pair{entry.operatorName, entry.source.title}, entry.source.url);
        if (!inserted) {
            EXPECT_EQ(it->second, entry.source.url);
        }
        EXPECT_TRUE(entry.source.url.starts_with("https://"));
    }
    EXPECT_EQ(withFallbackTokens, 1);

    // Entries that share an operator's IP list share its location.
    const auto ipList = [](std::string_view id) {
        return AgentRegistry::entry(id)->verification.front().value;
    };
    EXPECT_EQ(ipList("claudebot"), ipList("claude-searchbot"));
    EXPECT_EQ(ipList("claudebot"), ipList("claude-user"));
    EXPECT_NE(ipList("claudebot"), ipList("claude-agent"));
    EXPECT_EQ(ipList("google-agent"), ipList("google-gemininotebook"));
    EXPECT_EQ(ipList("google-agent"), ipList("googlemessages"));
}

TEST(AgentRegistry, CarriesTheDocumentedFactsOfEntries) {
    const auto applebot = AgentRegistry::entry("applebot");
    ASSERT_TRUE(applebot);
    EXPECT_EQ(applebot->fallback, RobotsFallback::documentedTokens);
    EXPECT_EQ(applebot->fallbackTokens, std::vector<std::string>{"Googlebot"});
    EXPECT_EQ(applebot->source.title, "Apple: About Applebot");
    EXPECT_EQ(applebot->robotsNote, "If robots instructions don't mention Applebot but mention "
                                    "Googlebot, the Apple robot will follow Googlebot "
                                    "instructions.");

    const auto amazon = AgentRegistry::entry("amzn-searchbot");
    ASSERT_TRUE(amazon);
    EXPECT_EQ(amazon->fallback, RobotsFallback::unnamedSearchBots);
    EXPECT_EQ(amazon->robotsNote,
              "If robots.txt files don\u2019t mention Amzn-SearchBot but allow other search bots, "
              "Amzn-SearchBot will crawl in accordance with the robots.txt directives given to "
              "other search bots.");

    const auto googleAgent = AgentRegistry::entry("google-agent");
    ASSERT_TRUE(googleAgent);
    ASSERT_EQ(googleAgent->verification.size(), 2u);
    EXPECT_EQ(googleAgent->verification[0].kind, AgentVerification::Kind::ipList);
    EXPECT_EQ(googleAgent->verification[1].kind, AgentVerification::Kind::webBotAuth);

    const auto ccbot = AgentRegistry::entry("ccbot");
    ASSERT_TRUE(ccbot);
    ASSERT_EQ(ccbot->verification.size(), 2u);
    EXPECT_EQ(ccbot->verification[0].kind, AgentVerification::Kind::reverseDNS);
    EXPECT_EQ(ccbot->verification[1].kind, AgentVerification::Kind::ipList);

    const auto claudeBot = AgentRegistry::entry("claudebot");
    ASSERT_TRUE(claudeBot);
    EXPECT_EQ(claudeBot->source.title, "Anthropic: Does Anthropic crawl data from the web, and "
                                       "how can site owners block the crawler?");
}

TEST(AgentRegistry, LooksUpByExactIDAndByRobotsTokenIgnoringCase) {
    EXPECT_EQ(AgentRegistry::entry("gptbot")->name, "GPTBot");
    EXPECT_FALSE(AgentRegistry::entry("GPTBot"));
    EXPECT_FALSE(AgentRegistry::entry(""));

    EXPECT_EQ(ids(AgentRegistry::entries("GPTBOT")), std::vector<std::string>{"gptbot"});
    // Applebot follows Googlebot's group, but "googlebot" is not its own token.
    EXPECT_EQ(ids(AgentRegistry::entries("googlebot")), std::vector<std::string>{"googlebot"});
    // Claude-Agent's User-Agent token is no robots.txt token.
    EXPECT_TRUE(AgentRegistry::entries("Claude-Agent").empty());
    EXPECT_TRUE(AgentRegistry::entries("*").empty());
}

TEST(AgentEntry, MatchTokensAreOwnThenFallbackTokensLowerCased) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"applebot", {"applebot", "googlebot"}},
        {"google-extended", {"google-extended"}},
        {"oai-searchbot", {"oai-searchbot"}},
        {"claude-agent", {}},
        {"google-agent", {}},
        {"google-gemininotebook", {}},
        {"googlemessages", {}},
    };
    for (const auto& [id, tokens] : cases)
        EXPECT_EQ(AgentRegistry::entry(id)->matchTokens(), tokens) << id;

    std::vector<std::string> withoutToken;
    for (const auto& entry : AgentRegistry::entries()) {
        if (!entry.hasRobotsToken())
            withoutToken.push_back(entry.id);
    }
    EXPECT_EQ(withoutToken, (std::vector<std::string>{"claude-agent", "google-agent",
                                                      "google-gemininotebook", "googlemessages"}));

    // Fallback tokens alone never take part in matching.
    AgentEntry entry = *AgentRegistry::entry("applebot");
    entry.robotsTokens.clear();
    EXPECT_TRUE(entry.matchTokens().empty());
}

TEST(AgentEntryJSON, RoundTripsEveryEntryAndLeavesAbsentKeysOut) {
    for (const auto& entry : AgentRegistry::entries()) {
        const std::string text = writeJSON(entry.toJSON());
        EXPECT_EQ(decodeStoredJSON<AgentEntry>(text), entry) << text;
    }

    const Json extended = AgentRegistry::entry("google-extended")->toJSON();
    EXPECT_FALSE(extended.contains("userAgentToken"));
    EXPECT_EQ(extended.at("sendsRequests"), false);
    EXPECT_EQ(extended.at("agentClass"), "control_token");
    EXPECT_FALSE(AgentRegistry::entry("oai-searchbot")->toJSON().contains("robotsNote"));

    const Json applebot = AgentRegistry::entry("applebot")->toJSON();
    EXPECT_EQ(applebot.at("fallback"), "documented_tokens");
    EXPECT_EQ(applebot.at("robotsTxtCompliance"), "documented_obeys");
    EXPECT_EQ(applebot.at("verification").at(0).at("kind"), "reverse_dns");
    EXPECT_EQ(applebot.at("source").at("accessed"), "2026-11-09");
}

TEST(AgentEntryJSON, RefusesMissingKeysAndUnknownTexts) {
    const Json valid = AgentRegistry::entry("gptbot")->toJSON();
    for (const char* key :
         {"id", "operatorName", "name", "agentClass", "robotsTokens", "fallback", "fallbackTokens",
          "robotsTxtCompliance", "sendsRequests", "verification", "source"}) {
        Json broken = valid;
        broken.erase(key);
        EXPECT_THROW(AgentEntry::fromJSON(broken), DecodeError) << key;
    }
    const std::vector<std::pair<std::string, Json>> wrongValues{
        {"agentClass", "crawler"},
        {"agentClass", "AI_TRAINING"},
        {"fallback", "star"},
        {"robotsTxtCompliance", "obeys"},
        {"sendsRequests", 1},
        {"verification", Json::array({{{"kind", "dns"}, {"value", "x"}}})},
        {"source", {{"url", "https://a"}, {"title", "t"}}},
    };
    for (const auto& [key, value] : wrongValues) {
        Json broken = valid;
        broken[key] = value;
        EXPECT_THROW(AgentEntry::fromJSON(broken), DecodeError) << key << " " << value.dump();
    }

    Json withNulls = valid;
    withNulls["userAgentToken"] = nullptr;
    withNulls["robotsNote"] = nullptr;
    const AgentEntry read = AgentEntry::fromJSON(withNulls);
    EXPECT_FALSE(read.userAgentToken);
    EXPECT_FALSE(read.robotsNote);
}

TEST(AgentRegistryEnums, ConvertOnlyTheirExactTexts) {
    EXPECT_EQ(fromRawValue<AgentClass>("browser_agent"), AgentClass::browserAgent);
    EXPECT_FALSE(fromRawValue<AgentClass>("Browser_Agent"));
    EXPECT_EQ(fromRawValue<RobotsFallback>("unnamed_search_bots"),
              RobotsFallback::unnamedSearchBots);
    EXPECT_EQ(fromRawValue<RobotsTxtCompliance>("not_documented"),
              RobotsTxtCompliance::notDocumented);
    EXPECT_EQ(fromRawValue<AgentVerification::Kind>("web_bot_auth"),
              AgentVerification::Kind::webBotAuth);
    EXPECT_FALSE(fromRawValue<AgentVerification::Kind>("webBotAuth"));

    std::vector<std::string> labels;
    for (const auto agentClass : allCases<AgentClass>())
        labels.emplace_back(label(agentClass));
    EXPECT_EQ(labels, (std::vector<std::string>{"Search indexing", "AI search", "AI training",
                                                "User-triggered fetchers", "Link previews",
                                                "Browser agents", "Control tokens", "Other"}));
}

} // namespace
} // namespace vantorel
