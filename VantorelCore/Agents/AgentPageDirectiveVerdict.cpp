#include <VantorelCore/Agents/AgentPageDirectiveVerdict.h>
#include <VantorelCore/Agents/AgentPageDirectives.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/PageFacts/RobotsMetaTag.h>

#include <algorithm>
#include <unordered_set>

namespace vantorel {

namespace {

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool addresses(const AgentPageDirectiveSupport& support, const RobotsStatement& statement) {
    if (!statement.userAgent)
        return true;
    switch (statement.origin) {
    case RobotsDirectiveOrigin::header:
        return contains(support.headerUserAgents, *statement.userAgent);
    case RobotsDirectiveOrigin::meta:
        return contains(support.metaNames, *statement.userAgent);
    }
    return false;
}

} // namespace

AgentPageDirectiveVerdict
AgentPageDirectiveVerdict::make(AgentPageDirectiveSupport support,
                                const std::vector<RobotsStatement>& allStatements) {
    AgentPageDirectiveVerdict verdict{.support = std::move(support)};
    for (const auto& statement : allStatements) {
        if (addresses(verdict.support, statement))
            verdict.statements.push_back(statement);
    }
    return verdict;
}

bool AgentPageDirectiveVerdict::noindex() const {
    return std::any_of(statements.begin(), statements.end(), [](const RobotsStatement& s) {
        return s.hasDirective("noindex") || s.hasDirective("none");
    });
}

bool AgentPageDirectiveVerdict::nofollow() const {
    return std::any_of(statements.begin(), statements.end(), [](const RobotsStatement& s) {
        return s.hasDirective("nofollow") || s.hasDirective("none");
    });
}

std::vector<RobotsStatement> AgentPageDirectiveVerdict::nosnippetStatements() const {
    std::vector<RobotsStatement> result;
    for (const auto& statement : statements) {
        if (statement.hasDirective("nosnippet") ||
            (support.noneImpliesNosnippet && statement.hasDirective("none")))
            result.push_back(statement);
    }
    return result;
}

std::vector<RobotsDirective> AgentPageDirectiveVerdict::rules() const {
    std::vector<RobotsDirective> result;
    // Hashed, so that a header with thousands of directives stays linear.
    std::unordered_set<std::string> seen;
    for (const auto& statement : statements) {
        for (const auto& directive : statement.directives) {
            std::string key = directive.name;
            key += '\0';
            if (directive.value) {
                key += '=';
                key += *directive.value;
            }
            if (seen.insert(std::move(key)).second)
                result.push_back(directive);
        }
    }
    return result;
}

bool AgentPageDirectiveVerdict::metaRecorded(const PageSnapshot& page) const {
    if (recordsAgentMetaTags(page))
        return true;
    const auto& laterRecorded = RobotsMetaTag::agentNames();
    return std::none_of(support.metaNames.begin(), support.metaNames.end(),
                        [&](const std::string& name) { return laterRecorded.contains(name); });
}

} // namespace vantorel
