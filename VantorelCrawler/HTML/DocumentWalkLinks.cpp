// The link, navigation, load-more, pagination and e-mail protection readers
// of the document walk. Everything here resolves against the document base,
// as browsers resolve links (the page URL until a base element sets one).

#include <VantorelCore/PageFacts/CloudflareEmailProtection.h>
#include <VantorelCore/PageFacts/HrefForm.h>
#include <VantorelCore/PageFacts/ScriptNavigation.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Support/Overloaded.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/URL/URLGrammar.h>
#include <VantorelCrawler/HTML/CredentialRemoval.h>
#include <VantorelCrawler/HTML/DocumentWalk.h>
#include <VantorelCrawler/HTML/NavigationTargets.h>

namespace vantorel::HTMLExtractor {

namespace {

// Turns link-bearing and clickable start tags into entries of m_extract: links, navigation
// elements, load-more controls and rel pagination links. An entry is made at the start tag, while
// the text of an open anchor or button is gathered in a pending member and written back when a
// close method runs. navigationStartTag tries to read a navigation first and passes the tag to
// loadMoreStartTag when none was recorded. A load-more control is judged by its label, so a button
// or anchor waits there until its text has ended. Lists are capped; links and navigation elements
// leave a truncation mark when full.
constexpr std::int64_t maxAnchorText = 200; // characters of anchor, title and navigation texts
constexpr std::int64_t maxRelText = 100;
// Bounds both the value and the route of a navigation element.
constexpr std::int64_t maxNavigationValue = 300;
constexpr std::int64_t maxLoadMoreLabel = 100;
constexpr std::int64_t maxUnresolvedPaginationHref = 300;

// A missing, empty or blank attribute all come out as an empty string, so callers can compare
// without a null check: a button with no type differs from "reset".
std::string lowercasedTrimmedOrEmpty(std::optional<std::string_view> value) {
    return value ? Text::lowercased(trimmed(*value)) : std::string();
}

// A collected text, or the alt text of an image inside it when it has none.
std::string closedText(const CappedText& collected, const std::string& imageFallback) {
    // Collected with its white space collapsed already: only a cut at the
    // cap, which may end on a blank, or a text over the length needs more.
    const std::string& text = collected.text;
    // The common case returns the text untouched. "Read more" passes, while "Read more " ends on a
    // blank and takes the slower path below, which also handles an empty text.
    if (!text.empty() && text.back() != ' ' && collected.characters <= maxAnchorText)
        return text;
    std::string collapsed = Text::collapseWhitespace(text);
    // The image text counts only when no text is left at all; a link holding both words and an
    // image keeps the words.
    if (collapsed.empty())
        collapsed = Text::collapseWhitespace(imageFallback);
    // Cuts by graphemes, so a character made of several code points is not split at the cap.
    return Text::graphemePrefix(collapsed, maxAnchorText);
}

} // namespace

// Creates the markup on first use. The optional stays empty on a page without any sign of e-mail
// protection, so call this only when there is something to record.
EmailProtectionMarkup& DocumentWalk::emailProtection() {
    if (!m_extract.emailProtection)
        m_extract.emailProtection = EmailProtectionMarkup{};
    return *m_extract.emailProtection;
}

// Records a link as soon as its tag is read; an anchor's text follows later through
// closeAnchorText. An href that does not resolve leaves no entry and no pending text.
void DocumentWalk::linkStartTag(const StartTag& tag) {
    const bool isAnchor = tag.name == "a";
    // Done before the href is looked at: anchors do not nest in HTML, so even one without an href
    // ends the text of the link before it.
    if (isAnchor)
        closeAnchorText();
    const Attributes& attributes = tag.attributes;
    const auto href = attributes.value(Attribute::href);
    if (!href)
        return;
    // The reference points into the m_resolvedLinks cache or at a static empty result, so the URL
    // is copied into the link, never moved out.
    const ResolvedLink& target = resolvedLink(*href);
    if (!target.href)
        return;
    if (target.emailProtected)
        ++emailProtection().protectedLinks; // counted also when the list is full

    // Checked after resolving, so the mark means that a usable link was dropped. An href that
    // resolves to nothing does not set it, however full the list is.
    if (static_cast<std::int64_t>(m_extract.links.size()) >= m_limits.links) {
        m_extract.truncated.insert(Truncation::links);
        return;
    }
    const auto rel = attributes.value(Attribute::rel);
    PageSnapshot::Link link{
        .href = *target.href,
        .nofollow = relTokens(rel).contains("nofollow"),
    };
    // An element other than an anchor gets its text here at once, from its alt attribute, as no
    // text is collected for it.
    if (!isAnchor) {
        link.anchorText = collapsedPrefix(
            attributes.value(Attribute::alt).value_or(std::string_view()), maxAnchorText);
    }
    if (rel)
        link.rel = collapsedPrefix(*rel, maxRelText);
    if (const auto title = attributes.value(Attribute::title))
        link.title = collapsedPrefix(*title, maxAnchorText);
    m_extract.links.push_back(std::move(link));
    // Held by index, not by pointer: links found before the anchor ends can make the vector grow
    // and move its entries.
    if (isAnchor && !tag.selfClosing)
        m_anchorText = PendingText{.index = m_extract.links.size() - 1, .element = "a"};
}

namespace {

// The part of an href before its fragment, when the fragment cannot change
// how the rest reads: printable ASCII without the "%" and "\\" that reading
// rewrites, and a fragment valid as it stands. The recorded URL has no
// fragment, so both resolve alike, and the links to one page share an entry.
std::string_view withoutInertFragment(std::string_view href) {
    // A "#" in first place would leave an empty reference, so such an href is returned whole.
    const std::size_t hash = href.find('#');
    if (hash == 0 || hash == std::string_view::npos)
        return href;
    // The whole href is tested, not just the fragment. Bytes outside ASCII fail whether char is
    // signed (negative, below "!") or unsigned (above "~"), and blanks fail as well.
    for (const char c : href) {
        if (c < '!' || c > '~' || c == '%' || c == '\\')
            return href;
    }
    // With the "#" at the very end, hash + 1 equals the size, which substr allows; the fragment
    // tested is then empty.
    if (!URLGrammar::isValidFragment(href.substr(hash + 1)))
        return href;
    // "guide.html#setup" and "guide.html#usage" both become "guide.html" and so share one cache
    // entry.
    return href.substr(0, hash);
}

} // namespace

// Resolves an href once per document base and answers repeats from m_resolvedLinks. The result
// depends on the base, so baseElement empties the cache when it sets one; any other change of base
// would have to do the same.
const DocumentWalk::ResolvedLink& DocumentWalk::resolvedLink(std::string_view givenHref) {
    // A reference to a place in the page itself (a third of the links of a
    // documentation page) resolves to no link, however it goes on: it is
    // neither resolved nor kept.
    static const ResolvedLink withinPage;
    if (givenHref.starts_with('#'))
        return withinPage;
    const std::string_view href = withoutInertFragment(givenHref);
    if (const auto known = m_resolvedLinks.find(href); known != m_resolvedLinks.end())
        return known->second;
    ResolvedLink resolved;
    // The plain-link resolver goes first, and an href it gives no result for goes to
    // SiteURL::resolve. Both branches must fill href and emailProtected alike, because callers
    // cannot tell which one answered.
    if (auto link = m_references.plainLinks().resolve(href)) {
        // Has to stay ahead of the next line, which moves the URL string out of link.
        resolved.emailProtected = CloudflareEmailProtection::isProtectedLinkPath(link->path());
        resolved.href = std::move(link->absoluteString);
    } else if (const auto target = SiteURL::resolve(href, base())) {
        resolved.href = target->absoluteString();
        resolved.emailProtected = CloudflareEmailProtection::isProtectedLinkURL(*target);
    }
    // A failed href is cached too, with an empty result, so a broken link repeated on a page is
    // not resolved again. The key is an own copy because href is a view of the caller's text.
    return m_resolvedLinks.emplace(std::string(href), std::move(resolved)).first->second;
}

// Does nothing when no anchor is open, so it can be called at any point where a link text might
// end.
void DocumentWalk::closeAnchorText() {
    if (!m_anchorText)
        return;
    m_extract.links[m_anchorText->index].anchorText =
        closedText(m_anchorText->text, m_anchorText->imageFallback);
    m_anchorText.reset();
}

// Reads one start tag for a script navigation, a hash route or a load-more control. Texts that the
// tag ends are closed first, because the new element may take over the same pending members.
void DocumentWalk::navigationStartTag(const StartTag& tag) {
    const std::string_view name = tag.name;
    const Attributes& attributes = tag.attributes;
    if (name == "a") {
        closeNavigationText();
        closeLoadMoreText();
    } else if (name == "button") {
        // A button ends a load-more text but not yet a navigation text. That one is closed further
        // down, and only if the button itself is recorded as a navigation.
        closeLoadMoreText();
    }

    bool added = false;
    // An anchor's href form serves the load-more reader below too.
    std::optional<HrefForm> anchorForm;
    // Most elements carry no attribute a script navigation is read from.
    if (name != "a" && (attributes.has(Attribute::onclick) || attributes.hasDataAttribute())) {
        const bool attributeText = ScriptNavigation::elementsWithoutDataTargets().contains(name);
        if (const auto navigation = scriptNavigation(attributes, attributeText, base())) {
            added = addNavigationElement(NavigationElement::Kind::scriptNavigation, name,
                                         *navigation, std::nullopt);
        }
        if (added) {
            // Valid because addNavigationElement returns true only after its push_back, so back()
            // is the element just added.
            auto& element = m_extract.navigation.back();
            if (name == "img") {
                element.text = collapsedPrefix(
                    attributes.value(Attribute::alt).value_or(std::string_view()), maxAnchorText);
            } else if (name == "input") {
                // An image button shows its alt text, other inputs their value. A type written "
                // IMAGE " counts as well, being trimmed and lowercased.
                const bool isImage =
                    lowercasedTrimmedOrEmpty(attributes.value(Attribute::type)) == "image";
                element.text =
                    collapsedPrefix(attributes.value(isImage ? Attribute::alt : Attribute::value)
                                        .value_or(std::string_view()),
                                    maxAnchorText);
            } else if (name == "button" && !tag.selfClosing) {
                // The text of a navigation still open must be written out before the next line
                // replaces it, or it would be lost. Elements other than img, input and button get
                // no text here.
                closeNavigationText();
                m_navigationText = PendingText{.index = m_extract.navigation.size() - 1,
                                               .element = std::string(name)};
            }
        }
    } else if (name == "a") {
        using Kind = NavigationElement::Kind;
        const auto href = attributes.value(Attribute::href);
        const auto fromScript = [&](Kind kind) {
            if (const auto navigation = scriptNavigation(attributes, false, base()))
                return addNavigationElement(kind, name, *navigation, std::nullopt);
            return false;
        };
        if (!href) {
            added = fromScript(Kind::anchorWithoutHref);
        } else {
            // Kept in anchorForm so that loadMoreStartTag can use it. An empty anchorForm there
            // therefore means an anchor without an href.
            const HrefForm& form = anchorForm.emplace(*href);
            added = std::visit(
                Overloaded{
                    [&](const HrefForm::EmptyFragment&) {
                        return fromScript(Kind::anchorFragmentHref);
                    },
                    [&](const HrefForm::JavaScript& javaScript) {
                        // The code in the href itself comes first; the script attributes are read
                        // only when it yields no URL. When it does yield one but the list is full,
                        // the attributes are not tried.
                        if (const auto written = ScriptNavigation::targets(javaScript.code)) {
                            if (auto url = navigationURL(*written, base(), true)) {
                                return addNavigationElement(
                                    Kind::anchorJavaScriptHref, name,
                                    {"href", std::string(*href), std::move(*url)}, std::nullopt);
                            }
                        }
                        return fromScript(Kind::anchorJavaScriptHref);
                    },
                    [&](const HrefForm::HashRoute& hashRoute) {
                        // For "/app#/cart" the part before the "#" is "/app", which is resolved
                        // against the base. For "#/cart" it is empty, and the base URL itself
                        // stands for the page.
                        std::string_view before = trimmed(*href);
                        before = before.substr(0, before.find('#'));
                        const std::string page =
                            before.empty() ? base().absoluteString() : std::string(before);
                        if (auto url = navigationURL(page, base(), std::nullopt)) {
                            return addNavigationElement(
                                Kind::hashRoute, name,
                                {"href", std::string(*href), std::move(*url)}, hashRoute.route);
                        }
                        return false;
                    },
                    [](const HrefForm::Other&) { return false; },
                },
                form.form);
        }
        // No close is needed first, since every anchor closed the earlier navigation text at the
        // top.
        if (added && !tag.selfClosing)
            m_navigationText =
                PendingText{.index = m_extract.navigation.size() - 1, .element = std::string(name)};
    }

    // A navigation dropped because its list is full also counts as not added, so such an element
    // can still be recorded as a load-more control.
    if (!added)
        loadMoreStartTag(tag, anchorForm);
}

// Returns false only when the list is full, and leaves the truncation mark then. Credentials are
// removed before the length is measured and cut, so the cut cannot leave part of one behind
// unrecognized.
bool DocumentWalk::addNavigationElement(NavigationElement::Kind kind, std::string_view element,
                                        const ScriptNavigationTarget& target,
                                        std::optional<std::string> route) {
    if (static_cast<std::int64_t>(m_extract.navigation.size()) >= m_limits.navigation) {
        m_extract.truncated.insert(Truncation::navigationElements);
        return false;
    }
    // The value is kept as written, but a URL in it keeps no credentials.
    std::string value = Text::collapseWhitespace(removingCredentials(target.value));
    std::optional<std::int64_t> valueLength;
    // valueLength is set only when the value was cut: one of 450 characters is stored as its first
    // 300 with a length of 450, one of exactly 300 whole and without a length.
    if (const std::int64_t length = Text::graphemeCount(value); length > maxNavigationValue) {
        value = Text::graphemePrefix(value, maxNavigationValue);
        valueLength = length;
    }
    // A cut route leaves no length behind, unlike a cut value.
    if (route)
        route = Text::graphemePrefix(*route, maxNavigationValue);
    m_extract.navigation.push_back(NavigationElement{
        .kind = kind,
        .element = std::string(element),
        .attribute = target.attribute,
        .value = std::move(value),
        .valueLength = valueLength,
        .target = target.target,
        .route = std::move(route),
    });
    return true;
}

// Works as closeAnchorText does, on the navigation list. One anchor can have both texts pending,
// each with its own index.
void DocumentWalk::closeNavigationText() {
    if (!m_navigationText)
        return;
    m_extract.navigation[m_navigationText->index].text =
        closedText(m_navigationText->text, m_navigationText->imageFallback);
    m_navigationText.reset();
}

// Decides from the tag whether an element could be a load-more control. An input carries its label
// in attributes and is checked at once; a button or anchor is checked in closeLoadMoreText.
void DocumentWalk::loadMoreStartTag(const StartTag& tag,
                                    const std::optional<HrefForm>& anchorForm) {
    const std::string_view name = tag.name;
    const Attributes& attributes = tag.attributes;
    bool candidate = false;
    if (name == "button") {
        // A button without a type, or with an unknown one, remains a candidate.
        candidate = lowercasedTrimmedOrEmpty(attributes.value(Attribute::type)) != "reset";
    } else if (name == "a") {
        if (!anchorForm) {
            candidate = true; // no href
        } else {
            // An anchor whose href leads to a real address or a hash route is no candidate: it is
            // a link, not a control that acts on the page.
            candidate = std::holds_alternative<HrefForm::JavaScript>(anchorForm->form) ||
                        std::holds_alternative<HrefForm::EmptyFragment>(anchorForm->form);
        }
    } else if (name == "input") {
        const std::string type = lowercasedTrimmedOrEmpty(attributes.value(Attribute::type));
        if (type == "button" || type == "submit") {
            std::string label = Text::collapseWhitespace(
                attributes.value(Attribute::ariaLabel).value_or(std::string_view()));
            // For an input a nonblank aria-label wins over the value, the reverse of the order
            // used for collected text in closeLoadMoreText.
            if (label.empty())
                label = attributes.value(Attribute::value).value_or(std::string_view());
            checkLoadMoreLabel(name, label);
        }
        return;
    }
    if (candidate && !tag.selfClosing) {
        std::optional<std::string> ariaLabel;
        if (const auto label = attributes.value(Attribute::ariaLabel))
            ariaLabel = std::string(*label);
        // Nothing is overwritten here, because navigationStartTag has closed the earlier load-more
        // text for both anchors and buttons.
        m_loadMoreText =
            PendingLoadMore{.element = std::string(name), .ariaLabel = std::move(ariaLabel)};
    }
}

void DocumentWalk::closeLoadMoreText() {
    if (!m_loadMoreText)
        return;
    std::string label = Text::collapseWhitespace(m_loadMoreText->text.text);
    // The aria-label counts only when the element has no visible text, as with a button that holds
    // just an icon.
    if (label.empty())
        label = m_loadMoreText->ariaLabel.value_or(std::string());
    // The element name is moved out before the reset destroys the pending record it belongs to.
    const std::string element = std::move(m_loadMoreText->element);
    m_loadMoreText.reset();
    checkLoadMoreLabel(element, label);
}

// Matches the shortened label, the same text that is recorded, so a phrase starting past the first
// 100 characters is not found.
void DocumentWalk::checkLoadMoreLabel(std::string_view element, std::string_view label) {
    const std::string text = collapsedPrefix(label, maxLoadMoreLabel);
    auto phrase = LoadMoreControl::matchedPhrase(text);
    if (!phrase)
        return;
    auto& controls = m_extract.loadMoreControls;
    if (static_cast<std::int64_t>(controls.size()) >= LoadMoreControl::maxPerPage)
        return; // a full list drops it without a mark
    // Two buttons with the same text make one entry, while an anchor with that text makes a second
    // one.
    for (const auto& control : controls) {
        if (control.element == element && control.text == text)
            return;
    }
    controls.push_back(
        {.element = std::string(element), .text = text, .phrase = std::move(*phrase)});
}

// Needs both a pagination rel and an href. A link beyond RelPaginationLink::maxPerPage is dropped
// without a mark.
void DocumentWalk::paginationLink(const Attributes& attributes) {
    const auto rel = RelPaginationLink::paginationRel(relTokens(attributes.value(Attribute::rel)));
    const auto href = attributes.value(Attribute::href);
    if (!rel || !href)
        return;
    if (static_cast<std::int64_t>(m_extract.relPagination.size()) >= RelPaginationLink::maxPerPage)
        return;
    const std::string_view written = trimmed(*href);
    std::string target;
    // A resolved URL is stored at full length. An href that does not resolve is kept as written,
    // so that the page's value still shows, but without credentials and cut to 300 characters.
    if (auto resolved = m_references.resolved(written))
        target = std::move(*resolved);
    else
        target = Text::graphemePrefix(removingCredentials(written), maxUnresolvedPaginationHref);
    m_extract.relPagination.push_back(
        {.rel = *rel, .href = std::move(target), .place = RelPaginationLink::Place::linkElement});
}

} // namespace vantorel::HTMLExtractor
