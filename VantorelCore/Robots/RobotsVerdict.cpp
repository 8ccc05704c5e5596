#include <VantorelCore/Robots/RobotsVerdict.h>
#include <VantorelCore/Text/Numbers.h>

namespace vantorel {

std::string RobotsVerdict::explanation() const {
    const std::string name(displayName(crawler));
    if (unreachable)
        return name + " can't crawl it: " + robotsURL + " is unreachable";
    if (!rule)
        return allowed ? "Allowed for " + name + " (no rule matches)" : "Disallowed for " + name;

    std::string text = std::string(allowed ? "Allowed" : "Disallowed") + " for " + name + " by `" +
                       rule->text() + "`";
    std::string details;
    if (rule->line)
        details = "line " + Text::integerText(*rule->line);
    if (group) {
        if (!details.empty())
            details += ", ";
        details += "User-agent: " + *group;
    }
    if (!details.empty())
        text += " (" + details + ")";
    return text;
}

} // namespace vantorel
