#include <VantorelCore/HTTPFacts/GooglebotFetchLimit.h>

#include <algorithm>

namespace vantorel::GooglebotFetchLimit {

std::int64_t bodyCutoffByte(std::optional<std::int64_t> headerBytes) {
    return cutoffBytes - std::clamp(headerBytes.value_or(0), std::int64_t{0}, cutoffBytes);
}

} // namespace vantorel::GooglebotFetchLimit
