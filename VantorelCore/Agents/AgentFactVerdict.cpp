#include <VantorelCore/Agents/AgentFactVerdict.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>

#include <vector>

namespace vantorel {

namespace {

std::string ruleText(const RobotsTxt::Rule& rule) {
    return std::string(rule.allow ? "Allow" : "Disallow") + ": " + rule.pattern;
}

} // namespace

std::optional<AgentFactVerdict> AgentFactVerdict::make(const RobotsTxtFact& fact, const URL& url,
                                                       const AgentEntry& entry) {
    if (!entry.hasRobotsToken())
        return std::nullopt;
    AgentFactVerdict result{.robotsURL = fact.url};
    switch (fact.outcome) {
    case RobotsTxtFact::Outcome::unavailable:
        result.missing = true;
        return result;
    case RobotsTxtFact::Outcome::unreachable:
        result.unreachable = true;
        return result;
    case RobotsTxtFact::Outcome::parsed:
        if (!fact.rules)
            return std::nullopt;
        result.verdict = agentVerdict(*fact.rules, url, entry);
        return result;
    }
    return std::nullopt;
}

std::string AgentFactVerdict::explanation(const AgentEntry& entry) const {
    const std::string& name = entry.name;
    std::string sentence;
    if (unreachable) {
        sentence = robotsURL + " is unreachable, so what it asks of " + name + " is unknown";
    } else if (!verdict) {
        sentence = "No robots.txt rules apply to " + name + " (" + robotsURL + " is missing)";
    } else {
        std::vector<std::string> details;
        if (verdict->rule && verdict->rule->line)
            details.push_back("line " + Text::integerText(*verdict->rule->line));
        if (verdict->group)
            details.push_back("User-agent: " + *verdict->group);
        const std::string suffix = details.empty() ? "" : " (" + joinedText(details, ", ") + ")";
        const std::string fallbackNote =
            verdict->isExact ? ""
                             : "; " + entry.operatorName +
                                   " documents a fallback to other search bots' rules that "
                                   "can't be computed exactly";
        if (verdict->rule) {
            const std::string quoted = "`" + ruleText(*verdict->rule) + "`";
            sentence = verdict->allowed
                           ? "robots.txt allows " + name + " to crawl this URL: " + quoted
                           : "robots.txt asks " + name + " not to crawl this URL: " + quoted;
            sentence += suffix;
        } else if (verdict->allowed) {
            sentence =
                "robots.txt doesn't ask " + name + " to stay away from this URL (no rule matches";
            if (!details.empty())
                sentence += ", " + joinedText(details, ", ");
            sentence += ")";
        } else {
            sentence = "robots.txt asks " + name + " not to crawl this URL" + suffix;
        }
        sentence += fallbackNote;
    }
    if (!entry.sendsRequests) {
        sentence += ". " + name + " is a control token: it sends no requests and governs how " +
                    "content fetched by " + entry.operatorName + "'s other crawlers may be used";
    }
    return sentence;
}

std::string AgentFactVerdict::summaryLine(const AgentEntry& entry) const {
    std::string line = entry.name + " (" + entry.operatorName + "): ";
    if (!verdict)
        return line + "unknown";

    if (verdict->allowed)
        line += entry.sendsRequests ? "allowed" : "content not opted out";
    else
        line += entry.sendsRequests ? "asked not to crawl" : "content opted out";

    std::vector<std::string> details;
    if (verdict->rule) {
        details.push_back("\"" + ruleText(*verdict->rule) + "\"");
        if (verdict->rule->line)
            details.push_back("line " + Text::integerText(*verdict->rule->line));
    }
    if (verdict->group)
        details.push_back("User-agent: " + *verdict->group);
    if (!details.empty())
        line += ", " + joinedText(details, ", ");

    std::vector<std::string> notes;
    if (!entry.sendsRequests)
        notes.emplace_back("control token, sends no requests");
    if (entry.robotsTxtCompliance == RobotsTxtCompliance::documentedMayNotApply)
        notes.push_back(entry.operatorName + " says robots.txt may not apply");
    if (!verdict->isExact)
        notes.emplace_back("approximate");
    if (!notes.empty())
        line += " (" + joinedText(notes, "; ") + ")";
    return line;
}

} // namespace vantorel
