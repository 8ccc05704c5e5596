#include <VantorelCore/HTTPFacts/ResourceReference.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONTreeReader.h>

#include <unordered_map>
#include <unordered_set>

namespace vantorel {

namespace {

std::string_view markText(const std::optional<bool>& mark) {
    if (!mark)
        return "";
    return *mark ? "true" : "false";
}

} // namespace

void ResourceReference::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::field(out, "url", url);
    json::field(out, "kind", kind);
    json::field(out, "element", element);
    json::field(out, "attribute", attribute);
    json::fieldIfPresent(out, "imageSet", imageSet);
    json::fieldIfPresent(out, "crossOrigin", crossOrigin);
    json::fieldIfPresent(out, "source", source);
    json::fieldIfPresent(out, "afterMetaPolicy", afterMetaPolicy);
    out.endObject();
}

Json ResourceReference::toJSON() const {
    return json::tree(*this);
}

ResourceReference ResourceReference::readJSON(JSONReader& in) {
    return json::readObject<ResourceReference>(
        in, json::requiredMember("url", &ResourceReference::url),
        json::requiredMember("kind", &ResourceReference::kind),
        json::requiredMember("element", &ResourceReference::element),
        json::requiredMember("attribute", &ResourceReference::attribute),
        json::optionalMember("imageSet", &ResourceReference::imageSet),
        json::optionalMember("crossOrigin", &ResourceReference::crossOrigin),
        json::optionalMember("source", &ResourceReference::source),
        json::optionalMember("afterMetaPolicy", &ResourceReference::afterMetaPolicy));
}

ResourceReference ResourceReference::fromJSON(const Json& json) {
    return json::readTree<ResourceReference>(json);
}

std::string ResourceReference::identityKey() const {
    std::string key = url;
    for (const std::string_view part :
         {rawValue(kind), std::string_view(element), std::string_view(attribute),
          markText(imageSet), markText(crossOrigin)}) {
        key += '|';
        key += part;
    }
    return key;
}

std::vector<ResourceReference>
ResourceReference::merge(const std::vector<ResourceReference>& raw,
                         const std::vector<ResourceReference>& rendered, bool servedMetaPolicy) {
    std::unordered_map<std::string, const ResourceReference*> rawByKey;
    for (const auto& reference : raw)
        rawByKey.try_emplace(reference.identityKey(), &reference);
    std::unordered_set<std::string> renderedKeys;

    std::vector<ResourceReference> merged;
    merged.reserve(raw.size() + rendered.size());
    for (const auto& reference : rendered) {
        auto key = reference.identityKey();
        ResourceReference entry = reference;
        if (const auto served = rawByKey.find(key); served != rawByKey.end()) {
            entry.source = LinkSource::both;
            entry.afterMetaPolicy = served->second->afterMetaPolicy;
        } else {
            entry.source = LinkSource::rendered;
            if (!servedMetaPolicy)
                entry.afterMetaPolicy = std::nullopt;
        }
        merged.push_back(std::move(entry));
        renderedKeys.insert(std::move(key));
    }
    for (const auto& reference : raw) {
        if (renderedKeys.contains(reference.identityKey()))
            continue;
        ResourceReference entry = reference;
        entry.source = LinkSource::raw;
        merged.push_back(std::move(entry));
    }
    return merged;
}

std::string_view acceptHeader(ResourceReference::Kind kind) {
    switch (kind) {
    case ResourceReference::Kind::image:
        return "image/avif,image/webp,image/*;q=0.9,*/*;q=0.8";
    case ResourceReference::Kind::script:
        return "*/*";
    case ResourceReference::Kind::stylesheet:
        return "text/css,*/*;q=0.1";
    }
    return "*/*";
}

int requestRank(ResourceReference::Kind kind) {
    switch (kind) {
    case ResourceReference::Kind::image:
        return 2;
    case ResourceReference::Kind::script:
        return 1;
    case ResourceReference::Kind::stylesheet:
        return 0;
    }
    return 2;
}

ResourceReference::Kind requestKind(const std::vector<ResourceReference::Kind>& kinds) {
    auto chosen = ResourceReference::Kind::image;
    for (const auto kind : kinds) {
        if (requestRank(kind) < requestRank(chosen))
            chosen = kind;
    }
    return chosen;
}

} // namespace vantorel
