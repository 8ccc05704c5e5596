#pragma once

// Runs a page's JavaScript on its served HTML, so that the crawler can
// compare the served document with the rendered one. One instance serves
// every crawl of the process: both operations accept calls from any number
// of threads, and an implementation limits its own parallelism.

#include <VantorelCore/URL/URL.h>
#include <VantorelCrawler/Render/RenderedDocument.h>

#include <stop_token>
#include <string>

namespace vantorel {

class HTMLRenderer {
public:
    virtual ~HTMLRenderer() = default;

    // The rendered HTML of `html`, loaded as the document at `baseURL`.
    // Throws HTMLRenderFailure for failures the user should read, Cancelled
    // when `stop` is requested, and other errors as the engine reports them.
    virtual std::string render(const std::string& html, const URL& baseURL,
                               std::stop_token stop) = 0;

    // The whole result. By default the text of render() with no navigation.
    virtual RenderedDocument renderDocument(const std::string& html, const URL& baseURL,
                                            std::stop_token stop) {
        return RenderedDocument{.html = render(html, baseURL, std::move(stop))};
    }
};

} // namespace vantorel
