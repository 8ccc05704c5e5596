#include <VantorelCore/Comparison/PageValueChange.h>
#include <VantorelCore/Support/Saturating.h>
#include <VantorelCore/Text/StandardOrder.h>

#include <algorithm>
#include <initializer_list>

namespace vantorel {

namespace {

using Reason = PageIndexability::Reason;
using Transition = PageValueChange::Transition;

// A rendered page as served: the values the comparison reads taken from the
// served-HTML record, while status, redirects, final URL, fetch error,
// content type, X-Robots-Tag and Link headers and the truncation list stay
// the page's own. Fields no step reads are left out of the copy.
PageSnapshot servedView(const PageSnapshot& page) {
    const PageSnapshot::RawHTML& raw = *page.raw;
    PageSnapshot view;
    view.url = page.url;
    view.finalURL = page.finalURL;
    view.statusCode = page.statusCode;
    view.fetchError = page.fetchError;
    view.redirects = page.redirects;
    view.contentType = page.contentType;
    view.robotsHeaders = page.robotsHeaders;
    view.canonicalHeaders = page.canonicalHeaders;
    view.truncated = page.truncated;
    view.title = raw.title;
    view.metaDescription = raw.metaDescription;
    view.robotsMeta = raw.robotsMeta;
    view.robotsMetaTags = raw.robotsMetaTags;
    view.canonicalHrefs = raw.canonicalHrefs;
    view.canonicalLinks = raw.canonicalLinks;
    view.headings = raw.headings;
    view.wordCount = raw.wordCount;
    return view;
}

bool wasCut(const PageSnapshot& page, std::initializer_list<Truncation> kinds) {
    if (!page.truncated)
        return false;
    return std::any_of(kinds.begin(), kinds.end(), [&page](Truncation kind) {
        return std::find(page.truncated->begin(), page.truncated->end(), kind) !=
               page.truncated->end();
    });
}

bool hasReason(const PageIndexability& indexability, Reason reason) {
    return std::find(indexability.reasons.begin(), indexability.reasons.end(), reason) !=
           indexability.reasons.end();
}

// Whether the scan of the indexable version may have missed a reason the
// other version has: a noindex or canonical it did not record, or one past a cut.
bool isMissable(Reason reason, const PageSnapshot& indexable, const PageValueRecording& recording) {
    switch (reason) {
    case Reason::noindex:
        return !recording.robotsMetaTags ||
               wasCut(indexable, {Truncation::body, Truncation::robotsMeta});
    case Reason::canonicalized:
        return !recording.canonicalLinks ||
               wasCut(indexable, {Truncation::body, Truncation::canonicals});
    case Reason::noResponse:
    case Reason::redirected:
    case Reason::httpStatus:
        break;
    }
    return false;
}

bool sameText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (!a || !b)
        return !a && !b;
    return Text::standardOrderEqual(*a, *b);
}

bool sameList(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const std::string& x, const std::string& y) { return Text::standardOrderEqual(x, y); });
}

bool sameSet(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const auto keys = [](const std::vector<std::string>& texts) {
        std::vector<std::string> result;
        result.reserve(texts.size());
        for (const auto& text : texts)
            result.push_back(Text::standardOrderKey(text));
        std::sort(result.begin(), result.end());
        result.erase(std::unique(result.begin(), result.end()), result.end());
        return result;
    };
    return keys(a) == keys(b);
}

RedirectDestination destination(const PageSnapshot& page) {
    RedirectDestination result{.finalURL = page.finalURL};
    const RedirectHop& first = page.redirects.front();
    // A recorded length marks a target that was cut when it was stored.
    if (first.target && !first.targetLength)
        result.target = first.target;
    else if (page.redirects.size() > 1)
        result.target = page.redirects[1].url;
    return result;
}

std::vector<std::string> h1Texts(const PageSnapshot& page) {
    std::vector<std::string> texts;
    for (const auto& heading : page.headings) {
        if (heading.level == 1)
            texts.push_back(heading.text);
    }
    return texts;
}

bool isWordCountChange(std::int64_t before, std::int64_t after, std::int64_t threshold) {
    std::int64_t difference = 0;
    // A difference beyond 64 bits is beyond any threshold.
    if (__builtin_sub_overflow(after, before, &difference))
        return true;
    return difference >= threshold || difference <= -threshold;
}

class PageComparison {
public:
    PageComparison(const PageSnapshot& base, const PageSnapshot& head,
                   const PageValueRecording& baseRecording, const PageValueRecording& headRecording,
                   std::int64_t threshold)
        : m_base(base)
        , m_head(head)
        , m_baseRecording(baseRecording)
        , m_headRecording(headRecording)
        , m_threshold(threshold)
        , m_source(base.wasRendered() && head.wasRendered() ? EvidenceSource::renderedHTML
                                                            : EvidenceSource::rawHTML) {}

    PageValueChange::PageChanges run() {
        compareIndexability();
        if (!m_base.redirects.empty() && !m_head.redirects.empty())
            compareRedirectTargets();
        if (!passesFetchGate(m_base) || !passesFetchGate(m_head))
            return std::move(m_result);
        compareCanonicals();
        if (!m_base.isHTML() || !m_head.isHTML())
            return std::move(m_result);
        compareText(PageValueField::title, m_base.title, m_head.title);
        compareText(PageValueField::metaDescription, m_base.metaDescription,
                    m_head.metaDescription);
        compareH1();
        compareWordCount();
        return std::move(m_result);
    }

private:
    static bool passesFetchGate(const PageSnapshot& page) {
        return page.isSuccess() && page.redirects.empty() && !page.fetchError;
    }

    void change(PageValueField field, PageValue before, PageValue after,
                std::optional<EvidenceSource> source = std::nullopt,
                std::optional<Transition> transition = std::nullopt) {
        m_result.changes.push_back({.url = m_head.url,
                                    .field = field,
                                    .before = std::move(before),
                                    .after = std::move(after),
                                    .source = source,
                                    .transition = transition});
    }

    void uncompared(PageValueField field) { m_result.uncompared.push_back(field); }

    void compareIndexability() {
        auto before = PageIndexability::forPage(m_base);
        auto after = PageIndexability::forPage(m_head);
        if (before.isIndexable() == after.isIndexable())
            return; // reasons changing on a page that stays out are no change
        const bool headBecameIndexable = after.isIndexable();
        const PageSnapshot& indexable = headBecameIndexable ? m_head : m_base;
        const PageValueRecording& recording =
            headBecameIndexable ? m_headRecording : m_baseRecording;
        const auto& reasons = headBecameIndexable ? before.reasons : after.reasons;
        if (std::all_of(reasons.begin(), reasons.end(),
                        [&](Reason reason) { return isMissable(reason, indexable, recording); })) {
            uncompared(PageValueField::indexable);
            return;
        }
        change(PageValueField::indexable, PageValue::indexability(std::move(before)),
               PageValue::indexability(std::move(after)), std::nullopt,
               headBecameIndexable ? Transition::becameIndexable : Transition::becameNotIndexable);
    }

    void compareRedirectTargets() {
        auto before = destination(m_base);
        auto after = destination(m_head);
        const bool targetsDiffer = before.target && after.target &&
                                   !Text::standardOrderEqual(*before.target, *after.target);
        if (!targetsDiffer && Text::standardOrderEqual(before.finalURL, after.finalURL))
            return;
        change(PageValueField::redirectTarget, PageValue::redirect(std::move(before)),
               PageValue::redirect(std::move(after)));
    }

    void compareCanonicals() {
        const auto cut = {Truncation::body, Truncation::canonicals};
        if (!m_baseRecording.canonicalLinks || !m_headRecording.canonicalLinks ||
            wasCut(m_base, cut) || wasCut(m_head, cut)) {
            uncompared(PageValueField::canonical);
            return;
        }
        auto before = m_base.canonicalTargets();
        auto after = m_head.canonicalTargets();
        if (sameSet(before, after))
            return;
        change(PageValueField::canonical, PageValue::texts(std::move(before)),
               PageValue::texts(std::move(after)), m_source);
    }

    void compareText(PageValueField field, const std::optional<std::string>& before,
                     const std::optional<std::string>& after) {
        // Past a cut body an absent value may only be unseen.
        if (wasCut(m_base, {Truncation::body}) || wasCut(m_head, {Truncation::body})) {
            if (!before || !after) {
                uncompared(field);
                return;
            }
        }
        if (sameText(before, after))
            return;
        change(field, PageValue::text(before), PageValue::text(after), m_source);
    }

    void compareH1() {
        const auto cut = {Truncation::body, Truncation::headings};
        if (wasCut(m_base, cut) || wasCut(m_head, cut)) {
            uncompared(PageValueField::h1);
            return;
        }
        auto before = h1Texts(m_base);
        auto after = h1Texts(m_head);
        if (sameList(before, after))
            return;
        change(PageValueField::h1, PageValue::texts(std::move(before)),
               PageValue::texts(std::move(after)), m_source);
    }

    void compareWordCount() {
        if (!m_base.wordCount || !m_head.wordCount || wasCut(m_base, {Truncation::body}) ||
            wasCut(m_head, {Truncation::body})) {
            uncompared(PageValueField::wordCount);
            return;
        }
        const std::int64_t before = m_base.wordCount->words;
        const std::int64_t after = m_head.wordCount->words;
        if (!isWordCountChange(before, after, m_threshold))
            return;
        change(PageValueField::wordCount, PageValue::count(before), PageValue::count(after),
               m_source);
    }

    const PageSnapshot& m_base;
    const PageSnapshot& m_head;
    const PageValueRecording& m_baseRecording;
    const PageValueRecording& m_headRecording;
    const std::int64_t m_threshold;
    const EvidenceSource m_source;
    PageValueChange::PageChanges m_result;
};

} // namespace

PageValueChange::PageChanges PageValueChange::changes(const PageSnapshot& base,
                                                      const PageSnapshot& head,
                                                      const PageValueRecording& baseRecording,
                                                      const PageValueRecording& headRecording,
                                                      std::int64_t minimumWordCountChange) {
    const std::int64_t threshold = std::max<std::int64_t>(minimumWordCountChange, 1);
    // Both rendered: compared as stored. Otherwise both as served, so a
    // rendering in one scan alone does not show up as a change.
    if (base.wasRendered() == head.wasRendered())
        return PageComparison(base, head, baseRecording, headRecording, threshold).run();
    const std::optional<PageSnapshot> servedBase =
        base.wasRendered() ? std::optional(servedView(base)) : std::nullopt;
    const std::optional<PageSnapshot> servedHead =
        head.wasRendered() ? std::optional(servedView(head)) : std::nullopt;
    return PageComparison(servedBase ? *servedBase : base, servedHead ? *servedHead : head,
                          baseRecording, headRecording, threshold)
        .run();
}

bool PageValueChange::noindexLifted() const {
    if (transition != Transition::becameIndexable)
        return false;
    const auto* indexability = std::get_if<PageIndexability>(&before.value);
    return indexability && hasReason(*indexability, Reason::noindex);
}

std::optional<std::int64_t> PageValueChange::wordCountDelta() const {
    const auto* from = std::get_if<PageValue::Count>(&before.value);
    const auto* to = std::get_if<PageValue::Count>(&after.value);
    if (!from || !to)
        return std::nullopt;
    return saturatingSubtract(to->count, from->count);
}

} // namespace vantorel
