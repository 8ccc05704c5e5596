#pragma once

// Addresses from the operators' published documentation that the agent
// registry, the page-directive table and the catalog reader cite. They are
// references shown to the user and written to exports, never fetched.

#include <string_view>

namespace vantorel::AgentDocumentation {

// Documentation pages of the registry entries.
inline constexpr std::string_view openAICrawlers = "https://developers.openai.com/api/docs/bots";
inline constexpr std::string_view anthropicCrawlers =
    "https://support.claude.com/en/articles/"
    "8896518-does-anthropic-crawl-data-from-the-web-and-how-can-site-owners-block-the-crawler";
inline constexpr std::string_view anthropicHostedBrowsers = "https://support.claude.com/";
inline constexpr std::string_view perplexityCrawlers = "https://docs.perplexity.ai/guides/bots";
inline constexpr std::string_view metaWebCrawlers =
    "https://developers.facebook.com/docs/sharing/webmasters/web-crawlers";
inline constexpr std::string_view googleCommonCrawlers =
    "https://developers.google.com/crawling/docs/crawlers-fetchers/google-common-crawlers";
inline constexpr std::string_view googleUserTriggeredFetchers =
    "https://developers.google.com/crawling/docs/crawlers-fetchers/google-user-triggered-fetchers";
inline constexpr std::string_view appleAboutApplebot = "https://support.apple.com/en-us/119829";
inline constexpr std::string_view commonCrawlCCBot = "https://commoncrawl.org/ccbot";
inline constexpr std::string_view amazonCrawlers = "https://developer.amazon.com/amazonbot";
inline constexpr std::string_view duckDuckGoDuckAssistBot =
    "https://duckduckgo.com/duckduckgo-help-pages/results/duckassistbot";
inline constexpr std::string_view mistralCrawlers = "https://docs.mistral.ai/robots";

// Verification values: IP-range lists, reverse-DNS host suffixes and key
// directories, as the operators publish them.
inline constexpr std::string_view openAISearchBotIPList = "https://openai.com/searchbot.json";
inline constexpr std::string_view openAIGPTBotIPList = "https://openai.com/gptbot.json";
inline constexpr std::string_view openAIChatGPTUserIPList = "https://openai.com/chatgpt-user.json";
inline constexpr std::string_view openAIAdsBotIPList = "https://openai.com/adsbot.json";
inline constexpr std::string_view anthropicCrawlerIPList = "https://claude.com/crawling/bots.json";
inline constexpr std::string_view anthropicHostedBrowserIPList =
    "https://docs.claude.com/en/api/ip-addresses";
inline constexpr std::string_view perplexityBotIPList =
    "https://www.perplexity.com/perplexitybot.json";
inline constexpr std::string_view perplexityUserIPList =
    "https://www.perplexity.com/perplexity-user.json";
inline constexpr std::string_view googlebotReverseDNS = "googlebot.com";
inline constexpr std::string_view googleUserTriggeredFetcherIPList =
    "https://developers.google.com/static/search/apis/ipranges/user-triggered-fetchers-google.json";
inline constexpr std::string_view googleAgentKeyDirectory =
    "https://agent.bot.goog/.well-known/http-message-signatures-directory";
inline constexpr std::string_view applebotReverseDNS = "*.applebot.apple.com";
inline constexpr std::string_view ccbotReverseDNS = "*.crawl.commoncrawl.org";
inline constexpr std::string_view ccbotIPList = "https://index.commoncrawl.org/ccbot.json";

// The page the Googlebot page-directive quote comes from; Applebot's comes
// from appleAboutApplebot.
inline constexpr std::string_view googleAIFeatures =
    "https://developers.google.com/search/docs/appearance/ai-features";

// The API-catalog profile URI (RFC 9727's reference URI at the RFC Editor).
inline constexpr std::string_view apiCatalogProfile = "https://www.rfc-editor.org/info/rfc9727";

} // namespace vantorel::AgentDocumentation
