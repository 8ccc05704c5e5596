#pragma once

#include <VantorelCrawler/Render/ChromiumRenderer.h>

#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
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

// The processes this test process started, browsers among them, by id.
std::vector<pid_t> childProcesses();
// Those of them not in `before`.
std::vector<pid_t> childProcessesSince(const std::vector<pid_t>& before);
// Whether a browser and its helpers, which share its process group, are gone.
bool processGroupIsGone(pid_t leader);

// Polls `condition` until it holds or a deadline meant never to be reached.
bool eventually(const std::function<bool()>& condition);

} // namespace vantorel::testing
