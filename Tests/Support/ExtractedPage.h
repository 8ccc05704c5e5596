#pragma once

// The snapshot of a served page that was not rendered, built from the
// extractor's output the way the crawler records it, for tests and
// benchmarks that extract documents themselves: status 200, text/html, no
// redirects, the extract's lists and facts in their fields.

#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelCrawler/HTML/HTMLExtractor.h>

namespace vantorel::testing {

PageSnapshot servedPageSnapshot(const HTMLExtractor::Extract& extract, const URL& url);

} // namespace vantorel::testing
