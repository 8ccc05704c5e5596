#include <VantorelCore/PageFacts/RobotsStatement.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>

#include <algorithm>

namespace vantorel {

namespace {

bool containsWhiteSpaceCharacter(std::string_view text) {
    std::size_t offset = 0;
    while (const auto c = Text::nextCodePoint(text, offset)) {
        if (Text::isWhiteSpaceProperty(*c))
            return true;
    }
    return false;
}

// Parses one X-Robots-Tag value with fresh state.
class HeaderValueParser {
public:
    explicit HeaderValueParser(std::vector<RobotsStatement>& out)
        : m_out(out) {}

    void parse(std::string_view value) {
        for (const auto piece : robots_detail::listPieces(value)) {
            auto prefix = RobotsStatement::agentPrefix(piece);
            if (!prefix && !m_directives.empty() &&
                m_directives.back().name == "unavailable_after" &&
                robots_detail::continuesDate(piece)) {
                robots_detail::appendToDate(m_directives.back(), piece);
                m_itemTexts.back() += ", ";
                m_itemTexts.back() += piece;
                continue;
            }
            std::string item(piece);
            if (prefix) {
                close();
                m_agent = std::move(prefix->agent);
                if (prefix->rest.empty())
                    continue;
                item = std::move(prefix->rest);
            }
            m_directives.push_back(robots_detail::directiveFromPiece(item));
            m_itemTexts.push_back(std::move(item));
        }
        close();
    }

private:
    void close() {
        if (m_directives.empty())
            return;
        std::string text = joinedText(m_itemTexts, ", ");
        if (m_agent)
            text = *m_agent + ": " + text;
        m_out.push_back(RobotsStatement{
            .origin = RobotsDirectiveOrigin::header,
            .userAgent = m_agent,
            .text = std::move(text),
            .directives = std::move(m_directives),
            .inBody = false,
        });
        m_directives.clear();
        m_itemTexts.clear();
    }

    std::vector<RobotsStatement>& m_out;
    std::optional<std::string> m_agent;
    std::vector<std::string> m_itemTexts;
    std::vector<RobotsDirective> m_directives;
};

} // namespace

std::vector<RobotsStatement> RobotsStatement::fromHeaders(const std::vector<std::string>& values) {
    std::vector<RobotsStatement> statements;
    for (const auto& value : values)
        HeaderValueParser(statements).parse(value);
    return statements;
}

std::optional<RobotsStatement::AgentPrefix> RobotsStatement::agentPrefix(std::string_view item) {
    const std::size_t colon = item.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string agent = Text::lowercased(Text::trimWhitespace(item.substr(0, colon)));
    if (agent.empty() || containsWhiteSpaceCharacter(agent) ||
        RobotsDirective::knownNames().contains(agent))
        return std::nullopt;
    return AgentPrefix{.agent = std::move(agent),
                       .rest = std::string(Text::trimWhitespace(item.substr(colon + 1)))};
}

bool RobotsStatement::hasDirective(std::string_view name) const {
    return std::any_of(directives.begin(), directives.end(),
                       [&](const RobotsDirective& directive) { return directive.name == name; });
}

std::string RobotsStatement::markup() const {
    if (origin == RobotsDirectiveOrigin::header)
        return "X-Robots-Tag: " + text;
    return "<meta name=\"" + userAgent.value_or("robots") + "\" content=\"" + text + "\">";
}

std::vector<SearchCrawler> RobotsStatement::searchCrawlers() const {
    if (!userAgent)
        return {SearchCrawler::googlebot, SearchCrawler::bingbot};
    for (const SearchCrawler crawler : allCases<SearchCrawler>()) {
        if (*userAgent == rawValue(crawler))
            return {crawler};
    }
    return {};
}

bool RobotsStatement::reaches(SearchCrawler crawler) const {
    const auto crawlers = searchCrawlers();
    return std::find(crawlers.begin(), crawlers.end(), crawler) != crawlers.end();
}

std::vector<std::string> RobotsStatement::directiveNames(std::string_view matching) const {
    std::vector<std::string> names;
    for (const auto& directive : directives) {
        if (directive.name != matching && directive.name != "none")
            continue;
        if (std::find(names.begin(), names.end(), directive.name) == names.end())
            names.push_back(directive.name);
    }
    return names;
}

bool RobotsStatement::saysNoindex() const {
    return hasDirective("noindex") || hasDirective("none");
}

bool RobotsStatement::saysNofollow() const {
    return hasDirective("nofollow") || hasDirective("none");
}

} // namespace vantorel
