#pragma once

// An HTMLRenderer with canned results per base URL, for crawler tests that
// need exact control (a failure text, a navigation, a cancellation). Pages
// without a script are "rendered" as served. Every call is recorded. Tests
// of rendering itself use the real Chromium renderer.

#include <VantorelCrawler/Render/HTMLRenderer.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace vantorel::testing {

struct RenderCall {
    std::string html;
    URL baseURL;
};

// Throws HTMLRenderFailure with this message.
struct RenderFailureMessage {
    std::string message;
};
// Throws an error that is not an HTMLRenderFailure, as an engine would.
struct RenderEngineError {
    std::string text;
};
// Throws Cancelled.
struct RenderCancelled {};

using ScriptedRender =
    std::variant<RenderedDocument, RenderFailureMessage, RenderEngineError, RenderCancelled>;

class ScriptedRenderer final : public HTMLRenderer {
public:
    using Handler = std::function<ScriptedRender(const RenderCall&)>;

    // Renders for pages whose base URL is `baseURL` (its absolute string).
    void answer(const std::string& baseURL, ScriptedRender result);
    // Computes results for the other pages.
    void answerOthers(Handler handler);

    std::string render(const std::string& html, const URL& baseURL, std::stop_token stop) override;
    RenderedDocument renderDocument(const std::string& html, const URL& baseURL,
                                    std::stop_token stop) override;

    std::vector<RenderCall> calls() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, ScriptedRender> m_results;
    Handler m_others;
    std::vector<RenderCall> m_calls;
};

} // namespace vantorel::testing
