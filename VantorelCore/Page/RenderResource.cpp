/*
 * Writes one request as a JSON object with url and kind and reads it back, where both members are
 * required and an object lacking either does not read as a RenderResource.
 */
#include <VantorelCore/JSON/JSONTreeReader.h>
#include <VantorelCore/Page/RenderResource.h>

namespace vantorel {

Json RenderResource::toJSON() const {
    Json json = Json::object();
    json::put(json, "url", url);
    json::put(json, "kind", kind);
    return json;
}

RenderResource RenderResource::readJSON(JSONReader& in) {
    return json::readObject<RenderResource>(in, json::requiredMember("url", &RenderResource::url),
                                            json::requiredMember("kind", &RenderResource::kind));
}

RenderResource RenderResource::fromJSON(const Json& json) {
    return json::readTree<RenderResource>(json);
}

} // namespace vantorel
