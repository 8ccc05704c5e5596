#include <VantorelCore/HTTPFacts/UpgradeInsecureRequests.h>
#include <VantorelCore/Text/SplitText.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>

#include <algorithm>

namespace vantorel {

namespace {

constexpr std::string_view directiveName = "upgrade-insecure-requests";

// The first token of a directive: the text up to the first white space,
// after leading white space. Line breaks count as white space: a policy in a
// meta element is often written over several lines, and browsers read it so.
std::string_view firstToken(std::string_view directive) {
    const auto trimmed = Text::trimWhitespaceAndNewlines(directive);
    std::size_t offset = 0;
    while (offset < trimmed.size()) {
        const std::size_t start = offset;
        const auto c = Text::nextCodePoint(trimmed, offset);
        if (!c || Text::isWhitespaceOrNewline(*c))
            return trimmed.substr(0, start);
    }
    return trimmed;
}

bool policyHoldsDirective(std::string_view policy) {
    for (const std::string_view directive : splitDroppingEmpty(policy, ';')) {
        const auto token = firstToken(directive);
        if (!token.empty() && Text::lowercased(token) == directiveName)
            return true;
    }
    return false;
}

} // namespace

bool upgradeInsecureRequestsInHeader(std::string_view headerValue) {
    const auto policies = splitDroppingEmpty(headerValue, ',');
    return std::any_of(policies.begin(), policies.end(), policyHoldsDirective);
}

bool upgradeInsecureRequestsInMetaContent(std::optional<std::string_view> content) {
    return content && policyHoldsDirective(*content);
}

} // namespace vantorel
