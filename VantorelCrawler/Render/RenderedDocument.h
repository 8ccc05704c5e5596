#pragma once

#include <VantorelCore/Page/RenderResource.h>
#include <VantorelCore/URL/URL.h>

#include <optional>
#include <string>
#include <vector>

namespace vantorel {

// What a render produced.
struct RenderedDocument {
    // The document after its scripts ran: the document type declaration when
    // there is one, then the root element's outer HTML.
    std::string html;
    // Where the page navigated or tried to navigate while it rendered (http
    // and https only); absent when it stayed on its base URL.
    std::optional<URL> navigatedTo;
    // The requests the renderer observed while the page loaded. Absent means
    // not observed, which is what the Chromium renderer reports; an empty
    // list would mean none were made.
    std::optional<std::vector<RenderResource>> resources;

    bool operator==(const RenderedDocument&) const = default;
};

} // namespace vantorel
