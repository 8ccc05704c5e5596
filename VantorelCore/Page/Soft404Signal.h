#pragma once

#include <VantorelCore/Support/RawValueEnum.h>

namespace vantorel {

// Why a successful page looks like an error page. Declaration order is the
// sort order.
enum class Soft404Signal {
    errorTitle,                 // the title reads as an error text
    errorHeading,               // a level-1 heading does
    emptyRenderedPage,          // the rendered page has (almost) no text and no images
    matchesMissingPageResponse, // the same content as the site's answer to a made-up URL
};

template <>
struct EnumTable<Soft404Signal> {
    static constexpr std::array entries{
        EnumEntry{Soft404Signal::errorTitle, "error_title"},
        EnumEntry{Soft404Signal::errorHeading, "error_heading"},
        EnumEntry{Soft404Signal::emptyRenderedPage, "empty_rendered_page"},
        EnumEntry{Soft404Signal::matchesMissingPageResponse, "matches_missing_page_response"},
    };
};

} // namespace vantorel
