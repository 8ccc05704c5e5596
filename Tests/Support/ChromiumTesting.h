#pragma once

#include <VantorelCrawler/Render/ChromiumRenderer.h>

#include <memory>
#include <string>
#include <vector>

namespace vantorel::testing {

// Browser flags that keep a test's renders on this machine: every name but
// localhost fails to resolve at once, so pages served under public-looking
// names (www.example.com) cause no lookup and no connection outside.
std::vector<std::string> offlineBrowserFlags();

// Waits for one of the few browser slots test processes share, and holds
// it for the rest of this process; for a test whose child process renders.
void holdBrowserSlot();

// A real Chromium renderer with those flags. Tests that render fail (never
// skip) when Chromium is missing.
std::unique_ptr<ChromiumRenderer> offlineRenderer(ChromiumRenderer::Options options = {});

} // namespace vantorel::testing
