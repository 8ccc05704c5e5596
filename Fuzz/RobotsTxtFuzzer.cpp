// libFuzzer target for the robots.txt parser and matcher: a body parsed
// within a byte limit, its stored JSON form read back as the same value,
// and verdicts asked for URLs whose paths come from the file's own rules,
// so that wildcard patterns meet paths they nearly match. Matching must
// stay linear: a timeout here is a fault.
//
// The first byte picks the byte limit; the rest is the body.

#include <VantorelCore/Robots/RobotsTxt.h>
#include <VantorelCore/URL/URL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using vantorel::RobotsTxt;
using vantorel::URL;

void check(bool condition) {
    if (!condition)
        std::abort();
}

constexpr std::array<std::size_t, 4> byteLimits{RobotsTxt::maxBytes, 64, 512, 4096};

void askAbout(const RobotsTxt& robots, const URL& url) {
    robots.verdict(url, vantorel::SearchCrawler::googlebot);
    robots.verdict(url, vantorel::SearchCrawler::bingbot);
    robots.verdict(url, {std::string(RobotsTxt::productToken), "gptbot"});
    robots.isAllowed(url, "Mozilla/5.0 (compatible; Vantorel/1.0)");
    const auto verdict = robots.verdict(url, {"*"});
    // A URL's own robots.txt is always allowed, by no rule.
    if (url.percentEncodedPath() == "/robots.txt" && !url.percentEncodedQuery())
        check(verdict.allowed && !verdict.rule);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    const RobotsTxt robots = RobotsTxt::fromData(body, byteLimits[data[0] % byteLimits.size()]);

    check(robots.problems.size() <= RobotsTxt::maxStoredProblems);
    check(robots.ignoredRules.size() <= RobotsTxt::maxStoredIgnoredRules);
    check(robots.contentSignals.size() <= RobotsTxt::maxStoredContentSignals);
    check(RobotsTxt::fromJSON(robots.toJSON()) == robots);

    static const URL site = *URL::parse("https://example.com/");
    askAbout(robots, site);
    askAbout(robots, *URL::parse("https://example.com/robots.txt"));
    std::vector<std::string> paths;
    for (const auto& group : robots.groups) {
        for (const auto& rule : group.rules) {
            paths.push_back(rule.pattern);
            if (paths.size() >= 16)
                break;
        }
    }
    for (const auto& path : paths) {
        if (const auto url = URL::parseLenient(path, site))
            askAbout(robots, *url);
    }
    robots.disallowEverythingRule(vantorel::SearchCrawler::googlebot);
    robots.bingCrawlDelay();
    return 0;
}
