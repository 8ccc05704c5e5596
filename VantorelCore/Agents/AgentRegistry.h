#pragma once

// The built-in, read-only list of AI crawlers, fetchers, browser agents and
// control tokens, dated by when their operators' pages were read. It changes
// only with a release; nothing is read from disk or network to build it.

#include <VantorelCore/Agents/AgentEntry.h>

#include <optional>
#include <string_view>
#include <vector>

namespace vantorel::AgentRegistry {

// The day the operators' documentation was read; every source's accessed date.
inline constexpr std::string_view date = "2026-11-09";

// The 30 entries in registry order: OpenAI, Anthropic, Perplexity, Meta,
// Google, Apple, Common Crawl, Amazon, DuckDuckGo, Mistral AI. Built once,
// then shared read-only.
const std::vector<AgentEntry>& entries();

// The first entry whose id equals `id` exactly (case-sensitive).
std::optional<AgentEntry> entry(std::string_view id);

// The entries that have `robotsToken` among their own robots tokens,
// compared lower-cased; fallback and User-Agent tokens do not count.
std::vector<AgentEntry> entries(std::string_view robotsToken);

} // namespace vantorel::AgentRegistry
