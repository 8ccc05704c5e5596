#pragma once

// The extractor's one forward pass over a document's tokens. It builds no
// tree: what an element means is decided from a few counters and flags kept
// along the way (in the head? inside noscript or template, script-like
// content, svg or math, a picture or a media element?), from pending text
// collections closed by end tags, and from the element's own attributes.
//
// The walk itself (head section, depths, title, headings, visible text) is
// in DocumentWalk.cpp; the element readers are in DocumentWalkHead.cpp
// (meta, link, html), DocumentWalkLinks.cpp (links, navigation, load-more,
// pagination, e-mail protection), DocumentWalkResources.cpp (images,
// resources, subresources, frames, CSS) and DocumentWalkPageType.cpp
// (JSON-LD and page-type signals).

#include <VantorelCore/Page/WordCounter.h>
#include <VantorelCore/PageFacts/HrefForm.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelCrawler/HTML/CappedText.h>
#include <VantorelCrawler/HTML/CollapsedText.h>
#include <VantorelCrawler/HTML/ExtractorText.h>
#include <VantorelCrawler/HTML/HTMLExtractor.h>
#include <VantorelCrawler/HTML/HTMLTokenizer.h>
#include <VantorelCrawler/HTML/NavigationTargets.h>
#include <VantorelCrawler/HTML/ReferenceRecorder.h>
#include <VantorelCrawler/HTML/TagAttributes.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace vantorel::HTMLExtractor {

class DocumentWalk {
public:
    DocumentWalk(const URL& pageURL, const Limits& limits);

    void startTag(const HTMLTokenizer::StartTagView& tag);
    void endTag(const HTMLTokenizer::EndTagView& tag);
    void text(std::string_view text);
    // Closes what is still open and derives the totals.
    Extract finish();

private:
    using Attributes = TagAttributes;
    using Attribute = AttributeName;

    // A start tag with its attributes read once.
    struct StartTag {
        std::string_view name;
        const TagAttributes& attributes;
        bool selfClosing = false;
    };

    struct Heading {
        std::int64_t level = 0;
        std::string text;
        bool containsImageWithAlt = false;
    };
    // A collected text with its character count and an image's alt text to
    // fall back on.
    struct PendingText {
        std::size_t index = 0; // into links or navigation
        std::string element;
        CappedText text;
        std::string imageFallback;
    };
    struct PendingLoadMore {
        std::string element;
        CappedText text;
        std::optional<std::string> ariaLabel;
    };
    struct PictureContext {
        std::int64_t depth = 0;
        bool hasSrcsetSource = false;
    };
    struct MediaContext {
        std::string element; // video or audio
        bool hasSrc = false;
        bool hasCrossOrigin = false;
    };

    // What every recorded URL resolves against: the document base once a
    // base element set one, else the page URL.
    const URL& base() const { return m_references.base(); }
    bool isLive() const { return m_inertDepth == 0; }
    bool isDirectChildOfPicture() const { return m_picture && m_picture->depth == 0; }

    // DocumentWalk.cpp
    // `flags` are the tag's elementFlags.
    void updateHeadSectionForStartTag(const StartTag& tag, std::uint32_t flags);
    void titleStartTag(const StartTag& tag);
    void closePendingTitle();
    void headingStartTag(std::string_view name);
    void closeHeading();
    // A visible text token, fed to the word counter and the hash already.
    void visibleText(const CollapsedText& piece);

    // DocumentWalkHead.cpp
    void htmlElement(const Attributes& attributes);
    void metaElement(const Attributes& attributes);
    void metaDocumentFacts(const Attributes& attributes);
    void metaSocialTags(const Attributes& attributes);
    void metaDescriptionRobotsAndOpenGraph(const Attributes& attributes);
    void metaPolicies(const Attributes& attributes);
    std::optional<MetaRefresh> metaRefresh(const Attributes& attributes) const;
    void linkElement(const Attributes& attributes);

    // DocumentWalkLinks.cpp
    void linkStartTag(const StartTag& tag);
    void closeAnchorText();
    void navigationStartTag(const StartTag& tag);
    bool addNavigationElement(NavigationElement::Kind kind, std::string_view element,
                              const ScriptNavigationTarget& target,
                              std::optional<std::string> route);
    void closeNavigationText();
    // For an anchor, `anchorForm` is the form of its href (none without one).
    void loadMoreStartTag(const StartTag& tag, const std::optional<HrefForm>& anchorForm);
    void closeLoadMoreText();
    void checkLoadMoreLabel(std::string_view element, std::string_view label);
    void paginationLink(const Attributes& attributes);
    EmailProtectionMarkup& emailProtection();

    // DocumentWalkResources.cpp
    void pictureStartTag(std::string_view name);
    void pictureEndTag(std::string_view name);
    void baseElement(const Attributes& attributes);
    void mediaStartTag(const StartTag& tag);
    void resourceStartTag(const StartTag& tag);
    void frameStartTag(const StartTag& tag);
    void styleElementStartTag(const StartTag& tag);
    void styleText(std::string_view text);
    void closeStyleText();
    void imageElement(const Attributes& attributes);

    // DocumentWalkPageType.cpp
    void pageTypeStartTag(const StartTag& tag);
    void addSchemaTypes(std::string_view value, std::vector<std::string>& list);
    void closeQuestionText();
    void scriptStartTag(const Attributes& attributes);
    void jsonLDText(std::string_view text);
    void structuredDataVisibility();

    const URL& m_pageURL;
    const Limits& m_limits;
    Extract m_extract;
    ReferenceRecorder m_references;

    // Where the walk stands.
    bool m_inHeadSection = true; // as if the document began inside an implicit head
    bool m_inHeadContent = false;
    bool m_explicitHead = false;
    std::int64_t m_hiddenDepth = 0;
    std::int64_t m_inertDepth = 0;
    std::int64_t m_foreignDepth = 0;
    std::optional<PictureContext> m_picture;
    std::optional<MediaContext> m_media;

    // Titles and headings.
    bool m_titleSeen = false;
    bool m_collectNextTextAsTitle = false;
    std::optional<CappedText> m_pendingTitle;
    std::optional<Heading> m_heading;

    // Pending collections.
    std::optional<PendingText> m_anchorText;
    std::optional<PendingText> m_navigationText;
    std::optional<PendingLoadMore> m_loadMoreText;
    std::optional<std::string> m_questionText;
    std::optional<std::string> m_styleText;
    bool m_inJSONLD = false;

    // Visible text.
    WordCounter m_wordCounter;
    ContentHash m_contentHash;
    bool m_collectingPageText = true;
    std::string m_pageText;
    std::string m_collapsedText; // its room serves every text token

    // Each link target resolved once a document: navigation and index pages
    // repeat their hrefs many times. Emptied when the document base is set.
    struct ResolvedLink {
        std::optional<std::string> href; // none: the link is not recorded
        bool emailProtected = false;
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_map<std::string, ResolvedLink, TextHash, std::equal_to<>> m_resolvedLinks;
    const ResolvedLink& resolvedLink(std::string_view href);

    // Page-type signals.
    std::int64_t m_articleDepth = 0;
    std::unordered_set<std::string> m_microdataTypesSeen;
    std::unordered_set<std::string> m_rdfaTypesSeen;
    std::unordered_set<std::string> m_questionTexts;
};

} // namespace vantorel::HTMLExtractor
