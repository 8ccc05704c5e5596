#include <VantorelCore/Agents/AgentClassRow.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>

namespace vantorel {

std::string AgentClassRow::summary() const {
    std::vector<std::string> pieces{
        std::string(label()) + ", " + Text::integerText(agentCount) +
            (agentCount == 1 ? " agent" : " agents"),
        Text::integerText(allowed) + " allowed",
        Text::integerText(disallowedEverything) + " disallowed site-wide",
        Text::integerText(partlyDisallowed) + " partly disallowed",
    };
    pieces.insert(pieces.end(), notes.begin(), notes.end());
    return joinedText(pieces, ", ");
}

} // namespace vantorel
