#include <VantorelCore/Robots/RobotsTxt.h>
#include <VantorelCore/Site/HreflangValue.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>

#include <algorithm>

namespace vantorel {

namespace {

using Kind = RobotsTxt::LineProblem::Kind;

// The byte length of the line break at `offset`, or 0 when none starts
// there. Breaks are LF, VT, FF, CR, NEL, LS and PS; CR LF is one break.
std::size_t lineBreakLength(std::string_view text, std::size_t offset) {
    const auto byte = static_cast<unsigned char>(text[offset]);
    switch (byte) {
    case '\n':
    case '\v':
    case '\f':
        return 1;
    case '\r':
        return offset + 1 < text.size() && text[offset + 1] == '\n' ? 2 : 1;
    case 0xC2: // U+0085
        return text.substr(offset, 2) == "\xC2\x85" ? 2 : 0;
    case 0xE2: // U+2028, U+2029
        return text.substr(offset, 3) == "\xE2\x80\xA8" || text.substr(offset, 3) == "\xE2\x80\xA9"
                   ? 3
                   : 0;
    default:
        return 0;
    }
}

// Splits at every line break, keeping empty lines: a final break leaves an
// empty last line, a text without breaks is one line.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t lineBegin = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t length = lineBreakLength(text, i)) {
            lines.push_back(text.substr(lineBegin, i - lineBegin));
            i += length;
            lineBegin = i;
        } else {
            ++i;
        }
    }
    lines.push_back(text.substr(lineBegin));
    return lines;
}

std::int64_t lineBreakCount(std::string_view text) {
    std::int64_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t length = lineBreakLength(text, i)) {
            ++count;
            i += length;
        } else {
            ++i;
        }
    }
    return count;
}

std::string cutLineText(std::string_view line) {
    return Text::graphemePrefix(Text::trimWhitespace(line), RobotsTxt::maxTextCharacters);
}

bool isUserAgentCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
}

bool isHTTPSitemap(std::string_view value) {
    const auto url = URL::parseLenient(value);
    if (!url)
        return false;
    return SiteURL::isHTTPScheme(url->scheme());
}

std::optional<RobotsTxt::Rule> ignoredRule(std::string_view segment, std::int64_t lineNumber) {
    const auto directive = RobotsTxt::splitDirective(segment);
    if (!directive || directive->value.empty() ||
        (directive->key != "allow" && directive->key != "disallow"))
        return std::nullopt;
    return RobotsTxt::Rule{
        .allow = directive->key == "allow", .pattern = directive->value, .line = lineNumber};
}

// The state of one parse.
class Parser {
public:
    explicit Parser(RobotsTxt& result)
        : m_result(result) {}

    void parse(std::string_view text) {
        if (text.starts_with("\xEF\xBB\xBF")) // U+FEFF
            text.remove_prefix(3);
        CloudflareManagedMarkers markers;
        std::int64_t lineNumber = 0;
        for (const std::string_view line : splitLines(text)) {
            ++lineNumber;
            markers.note(line, lineNumber);
            if (Text::trimWhitespace(line.substr(0, line.find('#'))).empty())
                continue;
            if (const auto directive = RobotsTxt::splitDirective(line))
                act(*directive, line, lineNumber);
            else
                addProblem(Kind::malformed, line, lineNumber);
        }
        closeGroup();
        attachContentSignalAgents();
        m_result.cloudflareManaged = markers;
    }

private:
    void act(const RobotsTxt::Directive& directive, std::string_view line,
             std::int64_t lineNumber) {
        const std::string& key = directive.key;
        const std::string& value = directive.value;
        if (key == "user-agent") {
            userAgent(value, line, lineNumber);
        } else if (key == "allow" || key == "disallow") {
            m_afterUserAgent = false;
            if (!m_openGroup) {
                addProblem(Kind::ruleOutsideGroup, line, lineNumber);
                return;
            }
            if (value.empty())
                return;
            if (!value.starts_with('/') && !value.starts_with('*'))
                addProblem(Kind::invalidPath, line, lineNumber);
            m_openGroup->rules.push_back(
                RobotsTxt::Rule{.allow = key == "allow", .pattern = value, .line = lineNumber});
        } else if (key == "crawl-delay") {
            if (m_openGroup)
                m_openGroup->crawlDelay = value;
            else
                addProblem(Kind::ruleOutsideGroup, line, lineNumber);
        } else if (key == "sitemap") {
            if (value.empty())
                return;
            // Kept as written, but never with a user name or password.
            std::string sitemap = HreflangValue::removingCredentialsKeepingText(value);
            if (!isHTTPSitemap(sitemap))
                addProblem(Kind::invalidSitemap,
                           sitemap == value ? std::string(line)
                                            : HreflangValue::removingCredentialsKeepingText(line),
                           lineNumber);
            m_result.sitemaps.push_back(std::move(sitemap));
        } else if (key == "content-signal") {
            if (m_result.contentSignals.size() >= RobotsTxt::maxStoredContentSignals)
                return;
            ContentSignal signal(lineNumber, cutLineText(line), value, {});
            if (m_openGroup)
                signal.groupIndex = static_cast<std::int64_t>(m_result.groups.size());
            m_result.contentSignals.push_back(std::move(signal));
        } else {
            addProblem(Kind::unknownDirective, line, lineNumber);
        }
    }

    void userAgent(const std::string& value, std::string_view line, std::int64_t lineNumber) {
        std::string token = RobotsTxt::userAgentToken(value);
        const bool joinsOpenGroup = m_openGroup && m_afterUserAgent;
        if (token.empty()) {
            addProblem(Kind::invalidUserAgent, line, lineNumber);
            // A crawler name we cannot read ("360Spider") still starts its
            // own group: the rules under it must not join the group before.
            // The group names no crawler we evaluate, so it is not kept
            // unless a readable User-agent line joins it.
            if (!joinsOpenGroup) {
                closeGroup();
                m_openGroup = RobotsTxt::Group{};
                m_afterUserAgent = true;
            }
            return;
        }
        if (joinsOpenGroup) {
            if (m_openGroup->agents.empty())
                m_openGroup->line = lineNumber;
            m_openGroup->agents.push_back(std::move(token));
        } else {
            closeGroup();
            m_openGroup = RobotsTxt::Group{.agents = {std::move(token)}, .line = lineNumber};
        }
        m_afterUserAgent = true;
    }

    void closeGroup() {
        if (m_openGroup && !m_openGroup->agents.empty()) {
            m_result.groups.push_back(std::move(*m_openGroup));
        } else if (m_openGroup) {
            // Content-Signal lines of a group that names no crawler get no agents.
            const auto unkept = static_cast<std::int64_t>(m_result.groups.size());
            for (ContentSignal& signal : m_result.contentSignals) {
                if (signal.groupIndex == unkept)
                    signal.groupIndex.reset();
            }
        }
        m_openGroup.reset();
    }

    // Each line shares its group's agents, cut to the stored maximum.
    void attachContentSignalAgents() {
        for (ContentSignal& signal : m_result.contentSignals) {
            if (signal.groupIndex && *signal.groupIndex >= 0 &&
                static_cast<std::size_t>(*signal.groupIndex) < m_result.groups.size()) {
                const auto& agents =
                    m_result.groups[static_cast<std::size_t>(*signal.groupIndex)].agents;
                const std::size_t kept = std::min(agents.size(), RobotsTxt::maxContentSignalAgents);
                signal.userAgents.assign(agents.begin(),
                                         agents.begin() + static_cast<std::ptrdiff_t>(kept));
            }
            signal.groupIndex.reset();
        }
    }

    void addProblem(Kind kind, std::string_view line, std::int64_t lineNumber) {
        ++m_result.problemCount;
        if (m_result.problems.size() < RobotsTxt::maxStoredProblems)
            m_result.problems.push_back(RobotsTxt::LineProblem{
                .line = lineNumber, .kind = kind, .text = cutLineText(line)});
    }

    RobotsTxt& m_result;
    std::optional<RobotsTxt::Group> m_openGroup;
    bool m_afterUserAgent = false;
};

} // namespace

std::string RobotsTxt::Rule::text() const {
    return std::string(allow ? "Allow" : "Disallow") + ": " + pattern;
}

RobotsTxt::RobotsTxt(std::vector<Group> groups_, std::vector<std::string> sitemaps_)
    : groups(std::move(groups_))
    , sitemaps(std::move(sitemaps_)) {}

const RobotsTxt& RobotsTxt::empty() {
    static const RobotsTxt value;
    return value;
}

RobotsTxt RobotsTxt::fromText(std::string_view text) {
    RobotsTxt result;
    Parser(result).parse(text);
    result.byteCount = static_cast<std::int64_t>(text.size());
    return result;
}

RobotsTxt RobotsTxt::fromData(std::string_view data, std::size_t byteLimit) {
    const std::string_view parsedBytes = data.substr(0, std::min(byteLimit, data.size()));
    const std::string parsedText = Text::decodeUTF8Replacing(parsedBytes);
    RobotsTxt result;
    Parser(result).parse(parsedText);
    result.byteCount = static_cast<std::int64_t>(data.size());
    if (data.size() <= byteLimit)
        return result;

    const std::string tail = Text::decodeUTF8Replacing(data.substr(byteLimit));

    // Segment 0 is the rest of the line in which the limit falls: neither
    // parsed nor collected, even when the limit falls at the start of a line.
    // When the limit splits a CR LF pair, the parsed part's final CR and the
    // tail's LF are one line break: segment 0 is then empty, the next line
    // is collected, and the CR is not counted twice, so the line numbers
    // stay the file's own.
    const std::vector<std::string_view> segments = splitLines(tail);
    std::int64_t firstLine = lineBreakCount(parsedText) + 1;
    if (parsedBytes.ends_with('\r') && tail.starts_with('\n'))
        --firstLine;
    for (std::size_t i = 1; i < segments.size(); ++i) {
        const auto rule = ignoredRule(segments[i], firstLine + static_cast<std::int64_t>(i));
        if (!rule)
            continue;
        ++result.ignoredRuleCount;
        if (result.ignoredRules.size() < maxStoredIgnoredRules)
            result.ignoredRules.push_back(*rule);
    }
    return result;
}

std::optional<RobotsTxt::Directive> RobotsTxt::splitDirective(std::string_view line) {
    const std::string_view beforeComment = line.substr(0, line.find('#'));
    const std::size_t colon = beforeComment.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    return Directive{
        .key = Text::asciiLowercased(Text::trimWhitespace(beforeComment.substr(0, colon))),
        .value = std::string(Text::trimWhitespace(beforeComment.substr(colon + 1))),
    };
}

std::string RobotsTxt::userAgentToken(std::string_view value) {
    if (value.starts_with('*'))
        return "*";
    const auto end = std::find_if_not(value.begin(), value.end(), isUserAgentCharacter);
    return Text::asciiLowercased(value.substr(0, static_cast<std::size_t>(end - value.begin())));
}

// --- JSON ----------------------------------------------------------------

Json RobotsTxt::Rule::toJSON() const {
    Json json = Json::object();
    json::put(json, "allow", allow);
    json::put(json, "pattern", pattern);
    json::putIfPresent(json, "line", line);
    return json;
}

RobotsTxt::Rule RobotsTxt::Rule::fromJSON(const Json& json) {
    return Rule{
        .allow = json::required<bool>(json, "allow"),
        .pattern = json::required<std::string>(json, "pattern"),
        .line = json::optional<std::int64_t>(json, "line"),
    };
}

Json RobotsTxt::Group::toJSON() const {
    Json json = Json::object();
    json::put(json, "agents", agents);
    json::put(json, "rules", rules);
    json::putIfPresent(json, "crawlDelay", crawlDelay);
    json::putIfPresent(json, "line", line);
    return json;
}

RobotsTxt::Group RobotsTxt::Group::fromJSON(const Json& json) {
    return Group{
        .agents = json::required<std::vector<std::string>>(json, "agents"),
        .rules = json::required<std::vector<Rule>>(json, "rules"),
        .crawlDelay = json::optional<std::string>(json, "crawlDelay"),
        .line = json::optional<std::int64_t>(json, "line"),
    };
}

Json RobotsTxt::LineProblem::toJSON() const {
    Json json = Json::object();
    json::put(json, "line", line);
    json::put(json, "kind", kind);
    json::put(json, "text", text);
    return json;
}

RobotsTxt::LineProblem RobotsTxt::LineProblem::fromJSON(const Json& json) {
    return LineProblem{
        .line = json::required<std::int64_t>(json, "line"),
        .kind = json::required<Kind>(json, "kind"),
        .text = json::required<std::string>(json, "text"),
    };
}

Json RobotsTxt::toJSON() const {
    Json json = Json::object();
    json::put(json, "groups", groups);
    json::put(json, "sitemaps", sitemaps);
    json::put(json, "problems", problems);
    json::put(json, "problemCount", problemCount);
    json::putIfPresent(json, "byteCount", byteCount);
    json::put(json, "ignoredRules", ignoredRules);
    json::put(json, "ignoredRuleCount", ignoredRuleCount);
    json::put(json, "contentSignals", contentSignals);
    json::putIfPresent(json, "cloudflareManaged", cloudflareManaged);
    return json;
}

RobotsTxt RobotsTxt::fromJSON(const Json& json) {
    RobotsTxt result;
    result.groups = json::required<std::vector<Group>>(json, "groups");
    result.sitemaps = json::required<std::vector<std::string>>(json, "sitemaps");
    result.problems = json::required<std::vector<LineProblem>>(json, "problems");
    result.problemCount = json::required<std::int64_t>(json, "problemCount");
    result.byteCount = json::optional<std::int64_t>(json, "byteCount");
    result.ignoredRules = json::required<std::vector<Rule>>(json, "ignoredRules");
    result.ignoredRuleCount = json::required<std::int64_t>(json, "ignoredRuleCount");
    // Documents stored before Content-Signal lines were read have none.
    result.contentSignals = json::optional<std::vector<ContentSignal>>(json, "contentSignals")
                                .value_or(std::vector<ContentSignal>{});
    result.cloudflareManaged = json::optional<CloudflareManagedMarkers>(json, "cloudflareManaged");
    return result;
}

} // namespace vantorel
