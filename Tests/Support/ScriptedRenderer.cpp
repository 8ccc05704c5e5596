#include <Tests/Support/ScriptedRenderer.h>
#include <VantorelCore/Support/Cancelled.h>
#include <VantorelCore/Support/Overloaded.h>
#include <VantorelCrawler/Render/HTMLRenderFailure.h>

namespace vantorel::testing {

void ScriptedRenderer::answer(const std::string& baseURL, ScriptedRender result) {
    std::lock_guard lock(m_mutex);
    m_results.insert_or_assign(baseURL, std::move(result));
}

void ScriptedRenderer::answerOthers(Handler handler) {
    std::lock_guard lock(m_mutex);
    m_others = std::move(handler);
}

std::string ScriptedRenderer::render(const std::string& html, const URL& baseURL,
                                     std::stop_token stop) {
    return renderDocument(html, baseURL, std::move(stop)).html;
}

RenderedDocument ScriptedRenderer::renderDocument(const std::string& html, const URL& baseURL,
                                                  std::stop_token stop) {
    const RenderCall call{html, baseURL};
    Handler others;
    std::optional<ScriptedRender> scripted;
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(call);
        if (const auto it = m_results.find(baseURL.absoluteString()); it != m_results.end())
            scripted = it->second;
        others = m_others;
    }
    if (stop.stop_requested())
        throw Cancelled();
    if (!scripted)
        scripted = others ? others(call) : ScriptedRender(RenderedDocument{.html = html});
    return std::visit(
        Overloaded{
            [](const RenderedDocument& document) { return document; },
            [](const RenderFailureMessage& failure) -> RenderedDocument {
                throw HTMLRenderFailure(failure.message);
            },
            [](const RenderEngineError& error) -> RenderedDocument { throw Error(error.text); },
            [](const RenderCancelled&) -> RenderedDocument { throw Cancelled(); },
        },
        *scripted);
}

std::vector<RenderCall> ScriptedRenderer::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

} // namespace vantorel::testing
