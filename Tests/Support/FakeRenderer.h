#pragma once

// An HTMLRenderer whose result each test decides: a function of the served
// HTML and base URL that returns the rendered document or throws. Counts
// its calls. Thread-safe as long as the function is.

#include <VantorelCrawler/Render/HTMLRenderer.h>

#include <atomic>
#include <functional>
#include <utility>

namespace vantorel::testing {

class FakeRenderer final : public HTMLRenderer {
public:
    using Render = std::function<RenderedDocument(const std::string& html, const URL& baseURL,
                                                  std::stop_token stop)>;

    explicit FakeRenderer(Render render)
        : m_render(std::move(render)) {}

    std::string render(const std::string& html, const URL& baseURL, std::stop_token stop) override {
        return renderDocument(html, baseURL, std::move(stop)).html;
    }

    RenderedDocument renderDocument(const std::string& html, const URL& baseURL,
                                    std::stop_token stop) override {
        ++m_calls;
        return m_render(html, baseURL, std::move(stop));
    }

    int calls() const { return m_calls.load(); }

private:
    Render m_render;
    std::atomic<int> m_calls = 0;
};

} // namespace vantorel::testing
