#pragma once

// What the code base asks of an issue code besides its descriptor, as the
// code's row in IssueCatalog.inc states it.

#include <VantorelCore/Findings/IssueCode.h>
#include <VantorelCore/Findings/Severity.h>

#include <optional>

namespace vantorel {

struct IssueTraits {
    bool siteCondition = false;
    bool siteWide = false;
    bool javaScriptDependencySignal = false;
    bool agentRelevant = false;
    bool wholeLinkGraph = false;
    // The second severity a check may give a finding of the code; the
    // default severity is always allowed.
    std::optional<Severity> alsoAllowed;

    bool operator==(const IssueTraits&) const = default;
};

const IssueTraits& issueTraits(IssueCode code);

} // namespace vantorel
