#include <VantorelCore/HTTPFacts/HeaderByteCount.h>
#include <VantorelCore/Support/Saturating.h>

#include <algorithm>

namespace vantorel {

HeaderByteCount::HeaderByteCount(std::int64_t bytesValue, Measurement measurementValue)
    : bytes(std::max<std::int64_t>(bytesValue, 0))
    , measurement(measurementValue) {}

HeaderByteCount
HeaderByteCount::estimated(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::int64_t total = 16;
    for (const auto& [name, value] : fields) {
        total = saturatingAdd(total, clampedCast<std::int64_t>(name.size()));
        total = saturatingAdd(total, clampedCast<std::int64_t>(value.size()));
        total = saturatingAdd<std::int64_t>(total, 4);
    }
    return {total, Measurement::estimated};
}

Json HeaderByteCount::toJSON() const {
    Json json = Json::object();
    json::put(json, "bytes", bytes);
    json::put(json, "measurement", measurement);
    return json;
}

HeaderByteCount HeaderByteCount::fromJSON(const Json& json) {
    HeaderByteCount count;
    count.bytes = json::required<std::int64_t>(json, "bytes");
    count.measurement = json::required<Measurement>(json, "measurement");
    return count;
}

} // namespace vantorel
