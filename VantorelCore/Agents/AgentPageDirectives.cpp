#include <VantorelCore/Agents/AgentDocumentation.h>
#include <VantorelCore/Agents/AgentPageDirectives.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/PageFacts/RobotsMetaTag.h>
#include <VantorelCore/Text/JoinedText.h>

#include <algorithm>

namespace vantorel {

namespace AgentPageDirectives {

const AgentPageDirectiveSupport& googlebot() {
    static const AgentPageDirectiveSupport row{
        .agentID = "googlebot",
        .metaNames = {"googlebot"},
        .headerUserAgents = {"googlebot"},
        .aiAnswers = "limits what Google Search shows from the page, including in its AI features",
        .noneImpliesNosnippet = false,
        .quote = "To limit the information shown from your pages in Search, use nosnippet, "
                 "data-nosnippet, max-snippet, or noindex controls.",
        .sourceURL = std::string(AgentDocumentation::googleAIFeatures),
    };
    return row;
}

const AgentPageDirectiveSupport& applebot() {
    static const AgentPageDirectiveSupport row{
        .agentID = "applebot",
        .metaNames = {"applebot"},
        .headerUserAgents = {"applebot"},
        .aiAnswers = "no description or web answer, and not used as context for Apple's "
                     "AI-generated answers",
        .noneImpliesNosnippet = true,
        .quote = "Apple will not use data tagged nosnippet as additional context and up-to-date "
                 "content when AI models are used to generate output for display in Apple "
                 "products and services.",
        .sourceURL = std::string(AgentDocumentation::appleAboutApplebot),
    };
    return row;
}

const std::vector<AgentPageDirectiveSupport>& supportTable() {
    static const std::vector<AgentPageDirectiveSupport> table{googlebot(), applebot()};
    return table;
}

const std::set<std::string, std::less<>>& documentedUserAgents() {
    static const std::set<std::string, std::less<>> names{"googlebot", "googlebot-news", "bingbot",
                                                          "applebot"};
    return names;
}

std::vector<AgentPageDirectiveVerdict> verdicts(const std::vector<RobotsStatement>& statements) {
    std::vector<AgentPageDirectiveVerdict> result;
    for (const auto& support : supportTable())
        result.push_back(AgentPageDirectiveVerdict::make(support, statements));
    return result;
}

std::vector<RobotsStatement>
otherUserAgentStatements(const std::vector<RobotsStatement>& statements) {
    std::vector<RobotsStatement> result;
    for (const auto& statement : statements) {
        if (statement.userAgent && !documentedUserAgents().contains(*statement.userAgent))
            result.push_back(statement);
    }
    return result;
}

} // namespace AgentPageDirectives

std::vector<AgentPageDirectiveVerdict> agentPageDirectiveVerdicts(const PageSnapshot& page) {
    return AgentPageDirectives::verdicts(page.robotsDirectives().statements);
}

bool recordsAgentMetaTags(const PageSnapshot& page) {
    if (page.contentSignalHeader)
        return true;
    const auto& laterRecorded = RobotsMetaTag::agentNames();
    const auto hasLaterName = [&](const std::optional<std::vector<RobotsMetaTag>>& tags) {
        return tags && std::any_of(tags->begin(), tags->end(), [&](const RobotsMetaTag& tag) {
                   return laterRecorded.contains(tag.name);
               });
    };
    return hasLaterName(page.robotsMetaTags) ||
           (page.raw && hasLaterName(page.raw->robotsMetaTags));
}

std::optional<std::string> agentDirectivesSummary(const PageSnapshot& page) {
    const auto statements = page.robotsDirectives().statements;
    std::vector<std::string> lines;
    for (const auto& verdict : AgentPageDirectives::verdicts(statements)) {
        const auto entry = verdict.support.entry();
        const std::string label = entry ? entry->name : verdict.support.agentID;
        std::vector<std::string> parts;
        if (verdict.noindex())
            parts.emplace_back("noindex");
        if (verdict.nosnippet())
            parts.push_back("nosnippet (" + verdict.support.aiAnswers + ")");
        if (verdict.nofollow())
            parts.emplace_back("nofollow");
        if (!parts.empty())
            lines.push_back(label + ": " + joinedText(parts, "; "));
        else if (!verdict.metaRecorded(page) && page.statusCode != 0)
            lines.push_back(label + ": meta tags not recorded (scanned before this was checked)");
    }
    for (const auto& statement : AgentPageDirectives::otherUserAgentStatements(statements))
        lines.push_back(statement.markup() + ": no documented effect");
    if (lines.empty())
        return std::nullopt;
    return joinedText(lines, "\n");
}

} // namespace vantorel
