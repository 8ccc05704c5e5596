#include <VantorelCrawler/Render/HTMLRenderFailure.h>
#include <VantorelCrawler/Render/HTMLRenderer.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

// A renderer that only provides the text form.
class TextOnlyRenderer final : public HTMLRenderer {
public:
    std::string render(const std::string& html, const URL&, std::stop_token) override {
        if (html == "fail")
            throw HTMLRenderFailure("Rendering timed out after 15 seconds.");
        return "<html><body>" + html + "</body></html>";
    }
};

TEST(HTMLRenderer, TheDefaultDocumentCarriesOnlyTheText) {
    TextOnlyRenderer renderer;
    const URL base = *URL::parse("https://example.org/");
    EXPECT_EQ(renderer.renderDocument("x", base, {}),
              (RenderedDocument{.html = "<html><body>x</body></html>"}));
    try {
        renderer.renderDocument("fail", base, {});
        FAIL() << "the failure did not pass through";
    } catch (const HTMLRenderFailure& failure) {
        EXPECT_EQ(failure.message(), "Rendering timed out after 15 seconds.");
        EXPECT_STREQ(failure.what(), "Rendering timed out after 15 seconds.");
    }
}

TEST(RenderedDocument, AbsentResourcesDifferFromNone) {
    const RenderedDocument unobserved{.html = "<p>"};
    RenderedDocument none = unobserved;
    none.resources = std::vector<RenderResource>{};
    EXPECT_NE(unobserved, none);
    RenderedDocument navigated = unobserved;
    navigated.navigatedTo = URL::parse("https://example.org/next");
    EXPECT_NE(unobserved, navigated);
    EXPECT_EQ(navigated, navigated);
}

} // namespace
} // namespace vantorel
