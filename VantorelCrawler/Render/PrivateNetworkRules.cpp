#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Regex.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCrawler/Render/PrivateNetworkRules.h>

#include <vector>

namespace vantorel {

namespace {

const std::optional<std::vector<Regex>>& compiledPatterns() {
    static const std::optional<std::vector<Regex>> compiled =
        []() -> std::optional<std::vector<Regex>> {
        std::vector<Regex> list;
        for (const auto pattern : PrivateNetworkRules::patterns()) {
            // Content-blocker URL filters match without regard to case.
            auto regex = Regex::compile(pattern, Regex::caseInsensitive);
            if (!regex)
                return std::nullopt;
            list.push_back(std::move(*regex));
        }
        return list;
    }();
    return compiled;
}

// "scheme://host[:port]/": what the patterns were written against, rebuilt
// from parsed parts, so nothing but the host can follow "://".
std::string hostText(std::string_view scheme, std::string_view host, bool isIPv6,
                     std::optional<std::uint16_t> port) {
    std::string text = Text::asciiLowercased(scheme) + "://";
    if (isIPv6)
        text += "[" + Text::asciiLowercased(host) + "]";
    else
        text += Text::asciiLowercased(host);
    if (port)
        text += ":" + std::to_string(*port);
    return text + "/";
}

} // namespace

const std::array<std::string_view, 16>& PrivateNetworkRules::patterns() {
    static constexpr std::array<std::string_view, 16> list{
        R"(^[a-z]+://localhost[:/])",
        R"(^[a-z]+://[^/]*\.localhost[:/])",
        R"(^[a-z]+://[^/]*\.local[:/.])",
        R"(^[a-z]+://127\.)",
        R"(^[a-z]+://0\.)",
        R"(^[a-z]+://10\.)",
        R"(^[a-z]+://192\.168\.)",
        R"(^[a-z]+://169\.254\.)",
        R"(^[a-z]+://172\.1[6-9]\.)",
        R"(^[a-z]+://172\.2[0-9]\.)",
        R"(^[a-z]+://172\.3[01]\.)",
        R"(^[a-z]+://100\.6[4-9]\.)",
        R"(^[a-z]+://100\.[7-9][0-9]\.)",
        R"(^[a-z]+://100\.1[01][0-9]\.)",
        R"(^[a-z]+://100\.12[0-7]\.)",
        R"(^[a-z]+://\[)",
    };
    return list;
}

std::string PrivateNetworkRules::ruleListJSON() {
    std::string json = "[";
    bool first = true;
    for (const auto pattern : patterns()) {
        if (!first)
            json += ",";
        first = false;
        json += R"({"trigger":{"url-filter":")";
        for (const char c : pattern) {
            if (c == '\\')
                json += '\\';
            json += c;
        }
        json += R"("},"action":{"type":"block"}})";
    }
    return json + "]";
}

bool PrivateNetworkRules::available() {
    return compiledPatterns().has_value();
}

bool PrivateNetworkRules::patternsMatch(std::string_view urlText) {
    const auto& compiled = compiledPatterns();
    if (!compiled)
        return true;
    for (const auto& regex : *compiled) {
        if (regex.search(urlText))
            return true;
    }
    return false;
}

bool PrivateNetworkRules::blocks(const URL& url) {
    const std::string host = url.host().value_or("");
    if (!host.empty() &&
        SiteURL::isPrivateOrLocalHost(url.hostIsIPv6Literal() ? "[" + host + "]" : host))
        return true;
    if (!url.host())
        return false;
    return patternsMatch(hostText(url.scheme(), host, url.hostIsIPv6Literal(), url.port()));
}

bool PrivateNetworkRules::blocks(std::string_view urlText) {
    auto url = URL::parse(urlText);
    if (!url)
        url = URL::parseLenient(urlText);
    return url ? blocks(*url) : true;
}

bool PrivateNetworkRules::blocksHost(std::string_view host, std::optional<std::uint16_t> port) {
    if (host.empty() || SiteURL::isPrivateOrLocalHost(host))
        return true;
    const bool isIPv6 = host.find(':') != std::string_view::npos;
    return patternsMatch(hostText("socks", host, isIPv6, port));
}

} // namespace vantorel
