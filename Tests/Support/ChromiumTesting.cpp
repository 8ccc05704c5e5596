#include <Tests/Support/ChromiumTesting.h>

namespace vantorel::testing {

std::vector<std::string> offlineBrowserFlags() {
    return {"--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE localhost , EXCLUDE 127.0.0.1"};
}

std::unique_ptr<ChromiumRenderer> offlineRenderer(ChromiumRenderer::Options options) {
    return std::make_unique<ChromiumRenderer>(options, std::nullopt, offlineBrowserFlags());
}

} // namespace vantorel::testing
