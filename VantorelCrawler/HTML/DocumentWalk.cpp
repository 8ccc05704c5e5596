#include <VantorelCore/Support/Saturating.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCrawler/HTML/DocumentWalk.h>
#include <VantorelCrawler/HTML/ExtractorVocabulary.h>

namespace vantorel::HTMLExtractor {

namespace {

// The most characters each pending text takes from one text token, and the
// size it may reach before it takes no more.
constexpr std::int64_t titleTextCap = 1200;
constexpr std::int64_t anchorTextCap = 800; // anchor and navigation texts
constexpr std::int64_t loadMoreTextCap = 400;
constexpr std::int64_t questionTextCap = 2001;
constexpr std::int64_t maxTitleLength = 300; // characters kept per title in DocumentFacts

std::optional<std::int64_t> headingLevel(std::string_view name) {
    if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6')
        return name[1] - '0';
    return std::nullopt;
}

bool isInertElement(std::string_view name) {
    return name == "noscript" || name == "template";
}

bool isForeignElement(std::string_view name) {
    return name == "svg" || name == "math";
}

bool keepsMediaContext(std::string_view name) {
    return name == "source" || name == "track";
}

} // namespace

DocumentWalk::DocumentWalk(const URL& pageURL, const Limits& limits)
    : m_pageURL(pageURL)
    , m_limits(limits)
    , m_references(m_extract, pageURL, limits)
    , m_collectingPageText(limits.structuredDataVisibility) {}

void DocumentWalk::startTag(const HTMLTokenizer::StartTagView& token) {
    const TagAttributes attributes(token.attributes);
    const StartTag tag{token.name, attributes, token.selfClosing};
    const std::string_view name = tag.name;
    const std::uint32_t flags = elementFlags(name);
    // Survives only the title start tag that sets it again below.
    m_collectNextTextAsTitle = false;

    // Word boundaries.
    if (!(flags & (inlineElement | nonTextElement)))
        m_wordCounter.endRun();

    // Depths.
    if ((flags & nonTextElement) && !tag.selfClosing)
        ++m_hiddenDepth;
    if (isInertElement(name) && !tag.selfClosing)
        ++m_inertDepth;

    // Head and body. Once the head section has ended, a head start tag
    // (a whole document pasted into a page) opens nothing, as in browsers,
    // and does not hide the rest of the page's text.
    if (name == "head" && m_inHeadSection)
        m_explicitHead = true;
    else if (name == "body")
        m_explicitHead = false;
    if (isForeignElement(name) && !tag.selfClosing)
        ++m_foreignDepth;

    // Most tags are read only for their attributes: the readers that go by
    // the element's name are passed over for them.
    const bool readByName = flags & readElement;

    // Readers of live elements.
    if (name != "source" && name != "track" && name != "video" && name != "audio")
        m_media.reset();
    if (isLive()) {
        pictureStartTag(name);
        if (readByName && name == "base")
            baseElement(attributes);
        if (readByName || attributes.has(Attribute::itemscope) || attributes.has(Attribute::typeOf))
            pageTypeStartTag(tag);
        if (const auto style = attributes.value(Attribute::style);
            style && style->find('(') != std::string_view::npos)
            m_references.addCSSSubresources(*style, name, true);
        if (readByName) {
            mediaStartTag(tag);
            resourceStartTag(tag);
            frameStartTag(tag);
            styleElementStartTag(tag);
            if (name == "link")
                paginationLink(attributes);
        }
    }

    updateHeadSectionForStartTag(tag, flags);

    // Navigation in the body, from the element's name or its script and
    // data attributes.
    if (!m_inHeadSection && isLive() && m_foreignDepth == 0 &&
        !(flags & navigationExcludedElement) &&
        (readByName || attributes.has(Attribute::onclick) || attributes.hasDataAttribute()))
        navigationStartTag(tag);

    // Readers of every element, live or not.
    if (attributes.value(Attribute::dataCfemail))
        ++emailProtection().encodedElements;
    if (!readByName)
        return;
    if (name == "html")
        htmlElement(attributes);
    else if (name == "title")
        titleStartTag(tag);
    else if (name == "meta")
        metaElement(attributes);
    else if (name == "link")
        linkElement(attributes);
    else if (name == "a" || name == "area")
        linkStartTag(tag);
    else if (name == "img")
        imageElement(attributes);
    else if (name == "script")
        scriptStartTag(attributes);
    else if (headingLevel(name))
        headingStartTag(name);
}

void DocumentWalk::endTag(const HTMLTokenizer::EndTagView& tag) {
    const std::string_view name = tag.name;
    const std::uint32_t flags = elementFlags(name);
    m_collectNextTextAsTitle = false;

    if (!(flags & (inlineElement | nonTextElement)))
        m_wordCounter.endRun();

    // Most end tags close nothing the walk keeps open.
    if (!(flags & (readElement | nonTextElement | headElement))) {
        pictureEndTag(name);
        m_media.reset();
        return;
    }

    if ((flags & nonTextElement) && m_hiddenDepth > 0)
        --m_hiddenDepth;
    if (isInertElement(name) && m_inertDepth > 0)
        --m_inertDepth;
    if (isForeignElement(name) && m_foreignDepth > 0)
        --m_foreignDepth;
    pictureEndTag(name);

    if (name == "head") {
        m_inHeadSection = false;
        m_explicitHead = false;
    } else if (name == "body" || name == "html") {
        m_inHeadSection = false;
    }
    if ((flags & headContentElement) || name == "head" || name == "body" || name == "html")
        m_inHeadContent = false;

    if (name == "article" && isLive() && m_articleDepth > 0)
        --m_articleDepth;
    else if (name == "summary" || name == "dt")
        closeQuestionText();

    if (m_navigationText && m_navigationText->element == name)
        closeNavigationText();
    if (m_loadMoreText && m_loadMoreText->element == name)
        closeLoadMoreText();

    if (!keepsMediaContext(name))
        m_media.reset();

    if (name == "a")
        closeAnchorText();
    else if (headingLevel(name))
        closeHeading();
    else if (name == "script")
        m_inJSONLD = false;
    else if (name == "style")
        closeStyleText();
    else if (name == "title")
        closePendingTitle();
}

void DocumentWalk::text(std::string_view text) {
    if (m_styleText)
        styleText(text);
    if (m_pendingTitle)
        m_pendingTitle->append(text, titleTextCap);

    // Letters in the head section end it, whether they are visible or not.
    // They end an explicit head too, for good: a browser moves them and
    // everything after them into the body, also without </head> or <body>.
    if (m_inHeadSection && !m_inHeadContent && containsNonWhitespace(text)) {
        m_inHeadSection = false;
        m_explicitHead = false;
    }

    if (m_collectNextTextAsTitle) {
        m_extract.title = Text::collapseWhitespace(text);
        return; // the flag survives the text taken as the title
    }
    if (m_inJSONLD) {
        jsonLDText(text);
        return;
    }
    if (m_heading)
        m_heading->text += text; // whatever the hidden depth
    if (m_hiddenDepth == 0) {
        // The head section itself hides nothing; an explicit head element does.
        const bool visible = !m_explicitHead;
        // Collapsed once for every collection it goes to; the word counter
        // and the content hash take it in the same pass.
        const CollapsedText::Visible sinks{m_wordCounter, m_contentHash};
        const CollapsedText piece =
            CollapsedText::read(text, m_collapsedText, visible ? &sinks : nullptr);
        if (m_anchorText)
            m_anchorText->text.append(piece, anchorTextCap);
        if (m_navigationText)
            m_navigationText->text.append(piece, anchorTextCap);
        if (m_loadMoreText)
            m_loadMoreText->text.append(piece, loadMoreTextCap);
        if (m_questionText && static_cast<std::int64_t>(m_questionText->size()) < questionTextCap)
            *m_questionText += Text::graphemePrefix(text, questionTextCap);
        if (visible)
            visibleText(piece);
    }
}

Extract DocumentWalk::finish() {
    closeHeading();
    closeStyleText();
    closeAnchorText();
    closeNavigationText();
    closeLoadMoreText();
    closePendingTitle();
    closeQuestionText();
    m_extract.pageTypeFacts.questionElements = static_cast<std::int64_t>(m_questionTexts.size());
    if (m_titleSeen && !m_extract.title)
        m_extract.title = std::string();
    if (m_contentHash.hasText)
        m_extract.contentHash = hexDigest(m_contentHash.state);
    m_extract.wordCount = m_wordCounter.result();
    structuredDataVisibility();
    // The lists grew by doubling while the document was read, and a crawl
    // keeps them for every page until its results are saved: they give
    // their spare room back once, here.
    const auto shrink = [](auto&... lists) { (lists.shrink_to_fit(), ...); };
    shrink(m_extract.links, m_extract.images, m_extract.headings, m_extract.hreflang,
           m_extract.resources, m_extract.navigation, m_extract.socialTags,
           m_extract.httpSubresources, m_extract.canonicalLinks, m_extract.robotsMetaTags);
    return std::move(m_extract);
}

void DocumentWalk::updateHeadSectionForStartTag(const StartTag& tag, std::uint32_t flags) {
    if (!m_inHeadSection || m_inHeadContent)
        return;
    if (tag.name != "body" && (flags & headElement)) {
        if ((flags & headContentElement) && !tag.selfClosing)
            m_inHeadContent = true;
        return;
    }
    // A body element that starts inside an explicit head (with no </head>
    // or <body> to come, as minifiers write it) ends that head too, so the
    // page's text counts.
    m_inHeadSection = false;
    m_explicitHead = false;
}

void DocumentWalk::titleStartTag(const StartTag& tag) {
    // A title inside svg or math names the drawing or the formula, not the
    // page: it neither gives the title nor counts as a title element.
    if (m_foreignDepth > 0)
        return;
    const bool first = !m_titleSeen;
    m_titleSeen = true;
    // A self-closing title may give the document's title but is not a title
    // element of the document's own.
    if (!tag.selfClosing) {
        closePendingTitle();
        ++m_extract.documentFacts.titleCount;
        m_pendingTitle = CappedText{};
    }
    if (first)
        m_collectNextTextAsTitle = true;
}

void DocumentWalk::closePendingTitle() {
    if (!m_pendingTitle)
        return;
    auto& titles = m_extract.documentFacts.titles;
    if (static_cast<std::int64_t>(titles.size()) < maxDocumentFactValues)
        titles.push_back(collapsedPrefix(m_pendingTitle->text, maxTitleLength));
    m_pendingTitle.reset();
}

void DocumentWalk::headingStartTag(std::string_view name) {
    closeHeading();
    m_heading = Heading{.level = *headingLevel(name)};
}

void DocumentWalk::closeHeading() {
    if (!m_heading)
        return;
    std::string collapsed = Text::collapseWhitespace(m_heading->text);
    if (m_heading->level == 1 && collapsed.empty() && !m_heading->containsImageWithAlt)
        ++m_extract.documentFacts.emptyH1Count;
    if (static_cast<std::int64_t>(m_extract.headings.size()) < m_limits.headings)
        m_extract.headings.push_back({m_heading->level, std::move(collapsed)});
    else
        m_extract.truncated.insert(Truncation::headings);
    m_heading.reset();
}

void DocumentWalk::visibleText(const CollapsedText& piece) {
    const std::string_view collapsed = piece.text;
    if (collapsed.empty())
        return;
    m_extract.textLength = saturatingAdd(m_extract.textLength, piece.characters);

    if (m_collectingPageText) {
        if (m_extract.textLength <= maxVisibilityText) {
            m_pageText += collapsed;
            m_pageText += ' ';
        } else {
            // Too much text to look for the structured data in: the check
            // is skipped.
            m_pageText.clear();
            m_pageText.shrink_to_fit();
            m_collectingPageText = false;
        }
    }
}

} // namespace vantorel::HTMLExtractor
