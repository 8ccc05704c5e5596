// The image, resource, subresource, frame and CSS readers of the document
// walk, with the picture and media contexts and the document base.

#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCrawler/HTML/CredentialRemoval.h>
#include <VantorelCrawler/HTML/DocumentWalk.h>
#include <VantorelCrawler/HTML/ExtractorVocabulary.h>

namespace vantorel::HTMLExtractor {

namespace {

// Records what a page loads or embeds: images, scripts, stylesheets, media files, preloads, frames
// and the references inside style elements. Most URLs go to m_references, which resolves them
// against the base that baseElement sets. m_picture and m_media carry the state of an open parent
// to its source and track children, so start and end tags must arrive in document order. A style
// element's text is collected between styleElementStartTag and closeStyleText and scanned as a
// whole. imageElement adds the image entries and lends their alt text to the heading, link and
// navigation around them.
constexpr std::int64_t maxImageAttributeText = 300;

// A script without a type, or with a blank one, runs as JavaScript. Other types are compared
// whole, so "text/javascript; charset=utf-8" is not reduced to its first part as a CSS type is.
bool passesJavaScriptTypeTest(std::optional<std::string_view> type) {
    if (!type)
        return true;
    const std::string lowered = Text::lowercased(trimmed(*type));
    return lowered.empty() || lowered == "module" || contains(javaScriptTypes, lowered);
}

// A missing or blank type means CSS, and parameters do not matter: "text/css; charset=utf-8"
// passes.
bool passesCSSTypeTest(std::optional<std::string_view> type) {
    if (!type || Text::lowercased(trimmed(*type)).empty())
        return true;
    // Trimmed first, so a blank before the first ";" is not taken for the type.
    return mediaTypeEssence(trimmed(*type)) == "text/css";
}

// The destination a preload or modulepreload link element loads for.
std::optional<std::string> preloadDestination(const TokenSet& rel,
                                              const TagAttributes& attributes) {
    using Attribute = AttributeName;
    const auto as = attributes.value(Attribute::as);
    const std::string destination = as ? Text::lowercased(trimmed(*as)) : std::string();
    // A rel holding both preload and modulepreload is tried as a preload first; if that gives no
    // destination, the modulepreload rules below still apply.
    if (rel.contains("preload") && HTTPSubresource::preloadDestinations().contains(destination)) {
        // An image preload with imagesrcset picks among candidates of its own.
        if (destination != "image" || !attributes.has(Attribute::imagesrcset))
            return destination;
    }
    if (rel.contains("modulepreload")) {
        // A destination that modules can load for is kept. One known only for ordinary preloads
        // yields nothing, and anything in neither list is taken as "script".
        if (HTTPSubresource::modulePreloadDestinations().contains(destination))
            return destination;
        if (contains(preloadDestinations, destination))
            return std::nullopt;
        return std::string("script");
    }
    return std::nullopt;
}

} // namespace

// depth counts the open elements between the picture and the current place, so 0 means directly
// inside it. Void elements have no end tag and must not be counted, or the depth would never come
// back down.
void DocumentWalk::pictureStartTag(std::string_view name) {
    if (name == "picture") {
        m_picture = PictureContext{};
    } else if (m_picture && !contains(voidElements, name)) {
        ++m_picture->depth;
    }
}

void DocumentWalk::pictureEndTag(std::string_view name) {
    // End tags in content that is not live must not disturb the count of the live picture around
    // it.
    if (!m_picture || !isLive() || name == "noscript" || name == "template")
        return;
    if (name == "picture") {
        m_picture.reset();
    } else if (!contains(voidElements, name)) {
        // At depth 0 no child is open, so the end tag belongs to an element around the picture,
        // and the picture has ended without a tag of its own. In picture, span, img the depth is 1
        // at the img, and the span's end tag brings it back to 0.
        if (m_picture->depth == 0)
            m_picture.reset();
        else
            --m_picture->depth;
    }
}

void DocumentWalk::baseElement(const Attributes& attributes) {
    if (m_references.hasDocumentBase())
        return;
    const auto href = attributes.value(Attribute::href);
    if (!href)
        return;
    // The first base element with an href decides, even when it is unusable.
    // A base longer than any URL that may be recorded is unusable too: every
    // reference resolves against it, so it would make each one cost as much
    // as the page itself.
    const auto base = URL::parse(trimmed(*href), m_pageURL);
    // The base needs a nonempty host and an http or https scheme, which rules out a data: URL, for
    // instance.
    if (base && base->host() && !base->host()->empty() &&
        base->absoluteString().size() <= maxURLBytes) {
        if (SiteURL::isHTTPScheme(base->scheme())) {
            m_references.setDocumentBase(*base);
            // Links resolved before this element were cached under the earlier base and would
            // otherwise be served for the new one.
            m_resolvedLinks.clear();
            return;
        }
    }
    // Setting the page URL as the base marks the question as decided, so a later base element is
    // ignored at the top.
    m_references.setDocumentBase(m_pageURL);
    m_resolvedLinks.clear();
}

// Records the files of video and audio elements and remembers the open element, because a source
// inside it takes its kind and cross-origin state from that parent.
void DocumentWalk::mediaStartTag(const StartTag& tag) {
    const std::string_view name = tag.name;
    const Attributes& attributes = tag.attributes;
    if (name == "video" || name == "audio") {
        const bool isVideo = name == "video";
        const bool crossOrigin = attributes.has(Attribute::crossorigin);
        if (const auto src = attributes.value(Attribute::src)) {
            m_references.addHTTPSubresource(
                *src, isVideo ? HTTPSubresource::Kind::video : HTTPSubresource::Kind::audio, name,
                "src", std::nullopt, crossOrigin);
        }
        if (isVideo) {
            if (const auto poster = attributes.value(Attribute::poster))
                m_references.addHTTPSubresource(*poster, HTTPSubresource::Kind::poster, "video",
                                                "poster", std::nullopt, std::nullopt);
        }
        if (!tag.selfClosing) {
            // hasSrc asks whether the attribute is present, not whether it has a value, so even a
            // bare src turns the sources off.
            m_media = MediaContext{.element = std::string(name),
                                   .hasSrc = attributes.has(Attribute::src),
                                   .hasCrossOrigin = crossOrigin};
        }
    } else if (name == "source" && m_media && !isDirectChildOfPicture()) {
        // A media element with its own src ignores its sources.
        if (m_media->hasSrc)
            return;
        if (const auto src = attributes.value(Attribute::src)) {
            m_references.addHTTPSubresource(*src,
                                            m_media->element == "video"
                                                ? HTTPSubresource::Kind::video
                                                : HTTPSubresource::Kind::audio,
                                            "source", "src", std::nullopt, m_media->hasCrossOrigin);
        }
    } else if (name == "track" && m_media) {
        if (const auto src = attributes.value(Attribute::src))
            m_references.addHTTPSubresource(*src, HTTPSubresource::Kind::track, "track", "src",
                                            std::nullopt, std::nullopt);
    }
}

// Records images, scripts, stylesheets and preloads. Unlike imageElement it makes no image
// entries; it only hands the URLs to m_references.
void DocumentWalk::resourceStartTag(const StartTag& tag) {
    using Kind = ResourceReference::Kind;
    const std::string_view name = tag.name;
    const Attributes& attributes = tag.attributes;
    if (name == "img") {
        // True when the src is just one of several candidates, through the element's own srcset or
        // the picture around it.
        const bool imageSet = attributes.has(Attribute::srcset) || isDirectChildOfPicture();
        const bool crossOrigin = attributes.has(Attribute::crossorigin);
        if (const auto src = attributes.value(Attribute::src))
            m_references.addResource(*src, Kind::image, "img", "src", imageSet, crossOrigin);
        if (const auto srcset = attributes.value(Attribute::srcset)) {
            for (const std::string_view candidate : srcsetCandidates(*srcset))
                m_references.addResource(candidate, Kind::image, "img", "srcset", true,
                                         crossOrigin);
        }
    } else if (name == "source" && isDirectChildOfPicture()) {
        if (const auto srcset = attributes.value(Attribute::srcset)) {
            // imageElement reads this for the img of the same picture, which works because the
            // sources come before the img in HTML.
            if (!trimmed(*srcset).empty())
                m_picture->hasSrcsetSource = true;
            for (const std::string_view candidate : srcsetCandidates(*srcset))
                m_references.addResource(candidate, Kind::image, "source", "srcset", true, false);
        }
    } else if (name == "script") {
        const auto src = attributes.value(Attribute::src);
        const auto type = attributes.value(Attribute::type);
        if (!src || !passesJavaScriptTypeTest(type))
            return;
        // Browsers that run modules skip classic scripts marked nomodule.
        if (attributes.has(Attribute::nomodule) &&
            !(type && Text::lowercased(trimmed(*type)) == "module"))
            return;
        m_references.addResource(*src, Kind::script, "script", "src", std::nullopt, std::nullopt);
    } else if (name == "link") {
        const auto href = attributes.value(Attribute::href);
        if (!href)
            return;
        const TokenSet rel = relTokens(attributes.value(Attribute::rel));
        // Independent of the preload test below: a link whose rel holds both words can be recorded
        // as a stylesheet and as a preload.
        if (rel.contains("stylesheet") && !attributes.has(Attribute::disabled) &&
            passesCSSTypeTest(attributes.value(Attribute::type)))
            m_references.addResource(*href, Kind::stylesheet, "link", "href", std::nullopt,
                                     std::nullopt);
        if (auto destination = preloadDestination(rel, attributes)) {
            // Left empty for other destinations, which keeps "not looked at" apart from "no
            // crossorigin attribute".
            std::optional<bool> crossOrigin;
            if (*destination == "image")
                crossOrigin = attributes.has(Attribute::crossorigin);
            m_references.addHTTPSubresource(*href, HTTPSubresource::Kind::preload, "link", "href",
                                            std::move(destination), crossOrigin);
        }
    }
}

// Keeps only frames whose resolved URL uses plain http, each once per element name.
void DocumentWalk::frameStartTag(const StartTag& tag) {
    const std::string_view name = tag.name;
    if (name != "iframe" && name != "frame")
        return;
    if (name == "iframe" && tag.attributes.has(Attribute::srcdoc))
        return; // the document is inline; src is not loaded
    const std::string_view src =
        trimmed(tag.attributes.value(Attribute::src).value_or(std::string_view()));
    if (src.empty())
        return;
    std::optional<std::string> url = m_references.resolved(src);
    // The colon matters: "https:" differs at the fifth character and is left out.
    if (!url || !url->starts_with("http:") || url->size() > maxURLBytes)
        return;
    auto& frames = m_extract.httpFrames;
    // Looked up before the cap is tested. The same URL in an iframe and in a frame makes two
    // entries.
    for (const auto& frame : frames) {
        if (frame.url == *url && frame.element == name)
            return;
    }
    if (static_cast<std::int64_t>(frames.size()) >= FrameReference::maxPerPage)
        return; // a full list drops it without a mark
    std::optional<bool> afterMetaPolicy;
    // Depends on document order: it is set only when the policy was found before this frame, and
    // otherwise stays empty, not false.
    if (m_extract.upgradesInsecureRequests)
        afterMetaPolicy = true;
    frames.push_back({.url = std::move(*url),
                      .element = std::string(name),
                      .source = std::nullopt,
                      .afterMetaPolicy = afterMetaPolicy});
}

// Giving m_styleText a value, even an empty one, is what marks a style element as being collected.
void DocumentWalk::styleElementStartTag(const StartTag& tag) {
    if (tag.name == "style" && !tag.selfClosing &&
        passesCSSTypeTest(tag.attributes.value(Attribute::type)))
        m_styleText = std::string();
}

// Call only while m_styleText holds a value, as it is read without a check.
void DocumentWalk::styleText(std::string_view text) {
    const auto size = [](std::string_view s) { return static_cast<std::int64_t>(s.size()); };
    // Counts the CSS scanned so far, the text held and the new piece together. With a limit of
    // 1000, 600 scanned and 300 held, a piece of 100 still fits and one of 101 does not. The held
    // part is then dropped too, so a style element is scanned whole or not at all.
    if (m_references.cssBytesScanned() + size(*m_styleText) + size(text) > maxCSSBytes) {
        m_extract.truncated.insert(Truncation::httpSubresources);
        m_styleText.reset(); // nothing more is collected for this element
        return;
    }
    *m_styleText += text;
}

// Returns at once for an element dropped over the size limit, because styleText has already reset
// the text.
void DocumentWalk::closeStyleText() {
    if (!m_styleText)
        return;
    m_references.addCSSSubresources(*m_styleText, "style", false);
    m_styleText.reset();
}

void DocumentWalk::imageElement(const Attributes& attributes) {
    // A bare alt attribute is an empty alt text, as HTML reads it: the image
    // is marked decorative, not left without one.
    auto alt = attributes.value(Attribute::alt);
    if (!alt && attributes.has(Attribute::alt))
        alt = std::string_view();
    // The image serves the heading, anchor and navigation texts around it.
    if (m_heading && alt && !trimmed(*alt).empty())
        m_heading->containsImageWithAlt = true;
    // A hidden image lends no text. An anchor can have both texts pending, so both are offered the
    // alt.
    if (m_hiddenDepth == 0 && alt) {
        for (auto* pending : {&m_anchorText, &m_navigationText}) {
            // The first nonblank alt wins: with the alts "", "Logo" and "Cart" in one link, "Logo"
            // stays.
            if (*pending && trimmed((*pending)->imageFallback).empty())
                (*pending)->imageFallback = std::string(*alt);
        }
    }

    // Comes after the alt text was handed on, so an image over the limit still names the link or
    // heading around it.
    if (static_cast<std::int64_t>(m_extract.images.size()) >= m_limits.images) {
        m_extract.truncated.insert(Truncation::images);
        return;
    }
    const std::string_view src =
        trimmed(attributes.value(Attribute::src).value_or(std::string_view()));
    PageSnapshot::Image image;
    // An unresolved src is kept as written, so the entry still shows what the page holds, but
    // without credentials.
    if (auto resolved = m_references.resolved(src))
        image.src = std::move(*resolved);
    else
        image.src = removingCredentials(src);
    if (alt)
        image.alt = std::string(*alt);

    ImageMarkup markup;
    // Taken from the written src, so one that is present but does not resolve still counts.
    markup.hasSrc = !src.empty();
    const auto srcset = attributes.value(Attribute::srcset);
    if (srcset && !trimmed(*srcset).empty())
        markup.hasSrcset = true;
    else if (isDirectChildOfPicture())
        markup.hasSrcset = m_picture->hasSrcsetSource;
    static constexpr auto placeholders = attributeNames(ImageMarkup::placeholderAttributes);
    // The order of placeholderAttributes decides: the first attribute with a nonblank value is
    // recorded and the rest are not read.
    for (const Attribute placeholder : placeholders) {
        const auto value = attributes.value(placeholder);
        if (value && !trimmed(*value).empty()) {
            markup.placeholderAttribute = std::string(rawValue(placeholder));
            // The image URL as written, without credentials.
            markup.placeholderValue =
                collapsedPrefix(removingCredentials(*value), maxImageAttributeText);
            break;
        }
    }
    if (const auto loading = attributes.value(Attribute::loading))
        markup.loading = Text::lowercased(trimmed(*loading));
    // Width and height stay text, since pages write values such as "100%" that are not plain
    // numbers.
    if (const auto width = attributes.value(Attribute::width))
        markup.width = collapsedPrefix(*width, maxImageAttributeText);
    if (const auto height = attributes.value(Attribute::height))
        markup.height = collapsedPrefix(*height, maxImageAttributeText);
    // Set only for images outside live content; for the others the field keeps its default.
    if (!isLive())
        markup.inert = true;
    image.markup = std::move(markup);
    m_extract.images.push_back(std::move(image));
}

} // namespace vantorel::HTMLExtractor
