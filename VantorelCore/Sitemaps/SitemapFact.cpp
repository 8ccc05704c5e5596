#include <VantorelCore/JSON/JSONTreeReader.h>
#include <VantorelCore/Sitemaps/SitemapFact.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>

namespace vantorel {

bool SitemapFact::wasReadAsPageList() const {
    return isSuccess() && !error && !failure && format && *format != Format::xmlSitemapIndex;
}

bool SitemapFact::declaresNonUTF8Encoding() const {
    if (!declaredEncoding)
        return false;
    const std::string name = Text::lowercased(Text::trimSpacesAndTabs(*declaredEncoding));
    return name != "utf-8" && name != "utf8" && name != "us-ascii" && name != "ascii";
}

Json SitemapFact::toJSON() const {
    Json json = Json::object();
    json::put(json, "url", url);
    json::put(json, "source", source);
    json::put(json, "statusCode", statusCode);
    json::putIfPresent(json, "error", error);
    json::put(json, "urls", urls);
    json::put(json, "childSitemaps", childSitemaps);
    json::putIfPresent(json, "finalURL", finalURL);
    json::putIfPresent(json, "format", format);
    json::putIfPresent(json, "compressed", compressed);
    json::putIfPresent(json, "byteCount", byteCount);
    json::putIfPresent(json, "uncompressedByteCount", uncompressedByteCount);
    json::putIfPresent(json, "failure", failure);
    json::putIfPresent(json, "detectedFormat", detectedFormat);
    json::putIfPresent(json, "formatDetail", formatDetail);
    json::putIfPresent(json, "contentType", contentType);
    json::putIfPresent(json, "entryCount", entryCount);
    json::putIfPresent(json, "entries", entries);
    json::putIfPresent(json, "declaredEncoding", declaredEncoding);
    json::putIfPresent(json, "hreflang", hreflang);
    json::putIfPresent(json, "hreflangEntryCount", hreflangEntryCount);
    return json;
}

SitemapFact SitemapFact::readJSON(JSONReader& in) {
    return json::readObject<SitemapFact>(
        in, json::requiredMember("url", &SitemapFact::url),
        json::requiredMember("source", &SitemapFact::source),
        json::requiredMember("statusCode", &SitemapFact::statusCode),
        json::optionalMember("error", &SitemapFact::error),
        json::requiredMember("urls", &SitemapFact::urls),
        json::requiredMember("childSitemaps", &SitemapFact::childSitemaps),
        json::optionalMember("finalURL", &SitemapFact::finalURL),
        json::optionalMember("format", &SitemapFact::format),
        json::optionalMember("compressed", &SitemapFact::compressed),
        json::optionalMember("byteCount", &SitemapFact::byteCount),
        json::optionalMember("uncompressedByteCount", &SitemapFact::uncompressedByteCount),
        json::optionalMember("failure", &SitemapFact::failure),
        json::optionalMember("detectedFormat", &SitemapFact::detectedFormat),
        json::optionalMember("formatDetail", &SitemapFact::formatDetail),
        json::optionalMember("contentType", &SitemapFact::contentType),
        json::optionalMember("entryCount", &SitemapFact::entryCount),
        json::optionalMember("entries", &SitemapFact::entries),
        json::optionalMember("declaredEncoding", &SitemapFact::declaredEncoding),
        json::optionalMember("hreflang", &SitemapFact::hreflang),
        json::optionalMember("hreflangEntryCount", &SitemapFact::hreflangEntryCount));
}

SitemapFact SitemapFact::fromJSON(const Json& json) {
    return json::readTree<SitemapFact>(json);
}

} // namespace vantorel
