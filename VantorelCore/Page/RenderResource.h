/*
 * Describes one requested URL with its resource kind, compares two requests by both fields, and
 * pairs each kind with a text form.
 */
#pragma once

// One request the renderer saw while it loaded a page.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONReader.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <string>

namespace vantorel {

struct RenderResource {
    enum class Kind { script, stylesheet, fetch, image, font, other };

    std::string url; // http or https, normalised
    Kind kind = Kind::other;

    bool operator==(const RenderResource&) const = default;

    Json toJSON() const;
    static RenderResource fromJSON(const Json& json);
    static RenderResource readJSON(JSONReader& in);
};

template <>
struct EnumTable<RenderResource::Kind> {
    using Kind = RenderResource::Kind;
    // A Kind added to the enum needs its own entry here, since this table is what ties an
    // enumerator to its text.
    static constexpr std::array entries{
        EnumEntry{Kind::script, "script"}, EnumEntry{Kind::stylesheet, "stylesheet"},
        EnumEntry{Kind::fetch, "fetch"},   EnumEntry{Kind::image, "image"},
        EnumEntry{Kind::font, "font"},     EnumEntry{Kind::other, "other"},
    };
};

} // namespace vantorel
