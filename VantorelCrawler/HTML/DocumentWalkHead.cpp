// The meta, link and html readers of the document walk.

#include <VantorelCore/HTTPFacts/RedirectStop.h>
#include <VantorelCore/HTTPFacts/UpgradeInsecureRequests.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/URL/PercentEncoding.h>
#include <VantorelCrawler/HTML/CredentialRemoval.h>
#include <VantorelCrawler/HTML/DocumentWalk.h>

namespace vantorel::HTMLExtractor {

namespace {

constexpr std::int64_t maxDocumentFactLength = 300; // characters of a description or viewport
// Counted in graphemes of the resolved, normalized target; a longer target is cut, not dropped.
constexpr std::int64_t maxRefreshTargetLength = 8192;

// An absent attribute stays nullopt while a blank one becomes an empty string, so callers can
// still tell the two apart. " Robots " gives "robots".
std::optional<std::string> trimmedLowercased(std::optional<std::string_view> value) {
    if (!value)
        return std::nullopt;
    return Text::lowercased(trimmed(*value));
}

// og:url is a URL as written: its user name and password are not kept.
std::string openGraphContent(std::string_view key, std::string_view content) {
    // The comparison is exact, so callers pass a key that trimmedLowercased has already
    // normalized.
    if (key == "og:url")
        return removingCredentials(content);
    return std::string(content);
}

} // namespace

// The first html tag that carries a lang value wins. One without it leaves the field open for a
// later html tag.
void DocumentWalk::htmlElement(const Attributes& attributes) {
    if (m_extract.documentFacts.htmlLang)
        return;
    if (const auto lang = attributes.value(Attribute::lang))
        m_extract.documentFacts.htmlLang = std::string(*lang);
}

// The readers work independently, so one tag can feed several of them. The first three also run
// inside noscript and template; only the policies need a live element.
void DocumentWalk::metaElement(const Attributes& attributes) {
    metaDocumentFacts(attributes);
    metaSocialTags(attributes);
    metaDescriptionRobotsAndOpenGraph(attributes);
    if (isLive())
        metaPolicies(attributes);
}

// Missing content is read as an empty string here, so a description or viewport without it is
// still counted and recorded.
void DocumentWalk::metaDocumentFacts(const Attributes& attributes) {
    const auto name = trimmedLowercased(attributes.value(Attribute::name));
    if (!name)
        return;
    const std::string_view content =
        attributes.value(Attribute::content).value_or(std::string_view());
    DocumentFacts& facts = m_extract.documentFacts;
    if (*name == "description") {
        ++facts.metaDescriptionCount;
        // The count above keeps rising once the list is full, so it can exceed the number of
        // stored descriptions.
        if (static_cast<std::int64_t>(facts.metaDescriptions.size()) < maxDocumentFactValues)
            facts.metaDescriptions.push_back(Text::graphemePrefix(content, maxDocumentFactLength));
    } else if (*name == "viewport") {
        ++facts.viewportCount;
        // Only the first viewport's text is kept, even when it is empty; later ones just raise the
        // count.
        if (!facts.viewport)
            facts.viewport = Text::graphemePrefix(trimmed(content), maxDocumentFactLength);
    }
}

// One meta can carry a social key in property and another in name, which gives two tags sharing
// the same content. The same key in both gives one tag, credited to the attribute visited first.
void DocumentWalk::metaSocialTags(const Attributes& attributes) {
    std::vector<std::pair<std::string, SocialTag::Attribute>> keys;
    for (const SocialTag::Attribute kind : allCases<SocialTag::Attribute>()) {
        const auto key = trimmedLowercased(attributes.value(
            kind == SocialTag::Attribute::property ? Attribute::property : Attribute::name));
        if (!key || !SocialTag::isSocialProperty(*key))
            continue;
        if (std::any_of(keys.begin(), keys.end(),
                        [&](const auto& kept) { return kept.first == *key; }))
            continue;
        // An overlong key is dropped whole, since a shortened one would name a different property.
        // The test comes after the recognition above, so unrelated long names never mark the list
        // as truncated.
        if (Text::graphemeCount(*key) > SocialTag::maxPropertyLength) {
            m_extract.truncated.insert(Truncation::socialTags);
            continue;
        }
        keys.emplace_back(*key, kind);
    }
    if (keys.empty())
        return;
    const auto content = attributes.value(Attribute::content);
    for (auto& [key, kind] : keys) {
        // Checked for each key: with one place left, a meta with two keys records the first and
        // loses the second.
        if (static_cast<std::int64_t>(m_extract.socialTags.size()) >= m_limits.socialTags) {
            m_extract.truncated.insert(Truncation::socialTags);
            return;
        }
        SocialTag tag{.property = key, .attribute = kind};
        if (content) {
            // Credentials go before the text is measured and cut, so the limit and contentLength
            // both refer to the cleaned text.
            std::string written = openGraphContent(key, *content);
            const std::int64_t length = Text::graphemeCount(written);
            if (length > SocialTag::maxContentLength) {
                tag.content = Text::graphemePrefix(written, SocialTag::maxContentLength);
                // Set only for cut content, where it holds the full length before the cut.
                tag.contentLength = length;
            } else {
                tag.content = std::move(written);
            }
        }
        m_extract.socialTags.push_back(std::move(tag));
    }
}

// Unlike the two readers before it, this one ignores a meta without content.
void DocumentWalk::metaDescriptionRobotsAndOpenGraph(const Attributes& attributes) {
    const auto content = attributes.value(Attribute::content);
    if (!content)
        return;
    const auto name = trimmedLowercased(attributes.value(Attribute::name));
    const auto property = trimmedLowercased(attributes.value(Attribute::property));
    if (!name && !property)
        return;

    if (name == "description") {
        // The first description with content is kept whole, whereas documentFacts holds capped
        // prefixes.
        if (!m_extract.metaDescription)
            m_extract.metaDescription = std::string(*content);
    } else if (name && RobotsMetaTag::recognizedNames().contains(*name)) {
        // All recognized names share this limit. robotsMeta is filled only inside it, with the
        // untrimmed content of the two general names.
        if (static_cast<std::int64_t>(m_extract.robotsMetaTags.size()) < m_limits.robotsMeta) {
            m_extract.robotsMetaTags.push_back({.name = *name,
                                                .content = std::string(trimmed(*content)),
                                                .inBody = !m_inHeadSection});
            if (*name == "robots" || *name == "googlebot")
                m_extract.robotsMeta.emplace_back(*content);
        } else {
            m_extract.truncated.insert(Truncation::robotsMeta);
        }
    }

    // The check above guarantees that one of the two is present, so name is read only when
    // property is absent. A property that is not an og: key therefore hides an og: name. The first
    // value for a key wins.
    const std::string& key = property ? *property : *name;
    if (key.starts_with("og:") && !m_extract.openGraph.contains(key))
        m_extract.openGraph.emplace(key, openGraphContent(key, *content));
}

void DocumentWalk::metaPolicies(const Attributes& attributes) {
    // startTag updates the head section before it calls this reader, so the flag already reflects
    // this very tag. The refresh below is read in the body too.
    if (m_inHeadSection) {
        const auto httpEquiv = attributes.value(Attribute::httpEquiv);
        if (httpEquiv && Text::lowercased(*httpEquiv) == "content-security-policy" &&
            upgradeInsecureRequestsInMetaContent(attributes.value(Attribute::content)))
            m_extract.upgradesInsecureRequests = true;
    }
    // A refresh that metaRefresh rejects leaves the field empty, so a later valid one can still
    // fill it.
    if (!m_extract.metaRefresh)
        m_extract.metaRefresh = metaRefresh(attributes);
}

// Gives nullopt when the tag is no usable refresh. A result without a target means that the
// content named no URL, or that its URL was readable but did not resolve to a normalized form.
std::optional<MetaRefresh> DocumentWalk::metaRefresh(const Attributes& attributes) const {
    if (trimmedLowercased(attributes.value(Attribute::httpEquiv)) != "refresh")
        return std::nullopt;
    const auto content = attributes.value(Attribute::content);
    if (!content)
        return std::nullopt;
    const auto parsed = MetaRefresh::parse(*content);
    if (!parsed)
        return std::nullopt;

    std::optional<std::string> target;
    if (parsed->url) {
        const std::string& written = *parsed->url;
        const std::string encoded = percentEncodeUnsafeCharacters(written);
        // A URL that cannot be read at all, even percent-encoded, makes no refresh.
        if (!URL::parse(trimmed(written), base()) && !SiteURL::resolve(encoded, base()))
            return std::nullopt;
        // The written form has priority; the encoded one is used only when that fails. Both
        // resolve against the base known at this point, so a later base element does not change a
        // stored target.
        auto resolved = SiteURL::resolve(written, base());
        if (!resolved)
            resolved = SiteURL::resolve(encoded, base());
        if (resolved) {
            if (const auto normalized = SiteURL::normalizedString(*resolved))
                target = Text::graphemePrefix(*normalized, maxRefreshTargetLength);
        }
    }
    return MetaRefresh{
        .delay = parsed->delay,
        .target = std::move(target),
        .content = RedirectStop::redactedLocation(*content),
        .inHead = m_inHeadSection,
    };
}

// The canonical and alternate branches are not exclusive: a link whose rel holds both tokens is
// recorded in both lists.
void DocumentWalk::linkElement(const Attributes& attributes) {
    const auto href = attributes.value(Attribute::href);
    if (!href)
        return;
    const TokenSet rel = relTokens(attributes.value(Attribute::rel));

    if (rel.contains("canonical")) {
        // canonicalHrefs and canonicalLinks each gain one entry below, so testing the size of one
        // bounds both.
        if (static_cast<std::int64_t>(m_extract.canonicalHrefs.size()) < m_limits.canonicals) {
            // Recorded as written and never resolved, but without credentials.
            const std::string written = removingCredentials(trimmed(*href));
            CanonicalLink link{.href = written, .inBody = !m_inHeadSection};
            std::map<std::string, std::string> values;
            static constexpr auto ignoring = attributeNames(CanonicalLink::ignoredAttributeNames);
            for (const Attribute attribute : ignoring) {
                if (!attributes.has(attribute))
                    continue;
                const std::string_view name = rawValue(attribute);
                link.ignoredAttributes.emplace_back(name);
                // An attribute present without a value is stored as an empty string, so each name
                // listed in ignoredAttributes also has an entry here.
                values.emplace(name, attributes.value(attribute).value_or(std::string_view()));
            }
            if (!values.empty())
                link.ignoredAttributeValues = std::move(values);
            m_extract.canonicalHrefs.push_back(written);
            m_extract.canonicalLinks.push_back(std::move(link));
        } else {
            m_extract.truncated.insert(Truncation::canonicals);
        }
    }

    const auto lang = attributes.value(Attribute::hreflang);
    if (rel.contains("alternate") && lang) {
        if (static_cast<std::int64_t>(m_extract.hreflang.size()) < m_limits.hreflang) {
            PageSnapshot::HreflangAlternate alternate{.lang = std::string(trimmed(*lang))};
            // The resolved URL is the main value. The written form, redacted, is added only where
            // it differs, as with a relative href.
            if (auto resolved = m_references.resolved(*href)) {
                alternate.href = std::move(*resolved);
                std::string written = RedirectStop::redactedLocation(trimmed(*href));
                if (written != alternate.href)
                    alternate.writtenHref = std::move(written);
            } else {
                // An href that does not resolve is still recorded, as written but without
                // credentials, and leaves writtenHref unset.
                alternate.href = removingCredentials(trimmed(*href));
            }
            m_extract.hreflang.push_back(std::move(alternate));
        } else {
            m_extract.truncated.insert(Truncation::hreflang);
        }
    }
}

} // namespace vantorel::HTMLExtractor
