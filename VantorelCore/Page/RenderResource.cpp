#include <VantorelCore/Page/RenderResource.h>

namespace vantorel {

Json RenderResource::toJSON() const {
    Json json = Json::object();
    json::put(json, "url", url);
    json::put(json, "kind", kind);
    return json;
}

RenderResource RenderResource::fromJSON(const Json& json) {
    return {
        .url = json::required<std::string>(json, "url"),
        .kind = json::required<Kind>(json, "kind"),
    };
}

} // namespace vantorel
