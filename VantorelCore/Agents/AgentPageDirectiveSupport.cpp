#include <VantorelCore/Agents/AgentPageDirectiveSupport.h>
#include <VantorelCore/Agents/AgentRegistry.h>

namespace vantorel {

std::optional<AgentEntry> AgentPageDirectiveSupport::entry() const {
    return AgentRegistry::entry(agentID);
}

} // namespace vantorel
