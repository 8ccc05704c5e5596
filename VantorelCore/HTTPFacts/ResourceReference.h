#pragma once

// An image, script or stylesheet a page's markup refers to, and the merge of
// the served and the rendered lists into one in which every reference says
// where it was seen.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONReader.h>
#include <VantorelCore/Site/PageRecordTypes.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct ResourceReference {
    // Ordered by declaration: image < script < stylesheet.
    enum class Kind { image, script, stylesheet };

    // The default number of references recorded per page.
    static constexpr std::int64_t maxRecordedReferences = 1000;
    // The longest reference URL recorded, in UTF-8 bytes.
    static constexpr std::int64_t maxURLLength = 2048;

    std::string url; // absolute
    Kind kind = Kind::image;
    std::string element;   // "img", "source", "script" or "link"
    std::string attribute; // "src", "srcset" or "href"
    // Images only: one of several candidates the browser chooses from.
    std::optional<bool> imageSet;
    // Images only: the element asks for a CORS request.
    std::optional<bool> crossOrigin;
    // Set by the merge of a rendered page's lists.
    std::optional<LinkSource> source;
    // After a Content-Security-Policy meta element with upgrade-insecure-requests.
    std::optional<bool> afterMetaPolicy;

    bool operator==(const ResourceReference&) const = default;
    Json toJSON() const;
    void writeJSON(JSONOutput& out) const;
    static ResourceReference fromJSON(const Json& json);
    static ResourceReference readJSON(JSONReader& in);

    // The identifying fields joined with "|": url, kind, element, attribute,
    // imageSet and crossOrigin ("true", "false" or empty when absent).
    std::string identityKey() const;

    // The rendered references in their order (both when the served HTML has
    // the same key, rendered otherwise), then the served-only ones (raw).
    // A reference found in both keeps the served afterMetaPolicy; a
    // rendered-only one keeps its own only when the served HTML declares the
    // policy in a meta element.
    static std::vector<ResourceReference> merge(const std::vector<ResourceReference>& raw,
                                                const std::vector<ResourceReference>& rendered,
                                                bool servedMetaPolicy);
};

template <>
struct EnumTable<ResourceReference::Kind> {
    static constexpr std::array entries{
        EnumEntry{ResourceReference::Kind::image, "image"},
        EnumEntry{ResourceReference::Kind::script, "script"},
        EnumEntry{ResourceReference::Kind::stylesheet, "stylesheet"},
    };
};

// The Accept header a resource check sends for a kind.
std::string_view acceptHeader(ResourceReference::Kind kind);

// Stylesheets 0, scripts 1, images 2: a URL referred to under several kinds
// is requested as the kind with the lowest rank.
int requestRank(ResourceReference::Kind kind);

// The kind a URL referred to under these kinds is requested as; an image
// when there is none.
ResourceReference::Kind requestKind(const std::vector<ResourceReference::Kind>& kinds);

} // namespace vantorel
