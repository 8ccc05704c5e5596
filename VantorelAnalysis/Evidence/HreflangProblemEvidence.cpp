/*
 * Builds the ordered evidence list for one hreflang alternate, growing a single vector from the
 * value and href to the judgement on them. The optional problem list steers the rest: it decides
 * how the href is cleaned, whether the list ends early and whether the code lists are named.
 */
#include <VantorelAnalysis/Evidence/HreflangProblemEvidence.h>
#include <VantorelCore/HTTPFacts/RedirectStop.h>
#include <VantorelCore/Site/HreflangRegistry.h>
#include <VantorelCore/Site/HreflangValue.h>

#include <algorithm>
#include <string>

namespace vantorel {

std::vector<EvidenceItem>
hreflangProblemEvidence(const HreflangAlternate& alternate, EvidenceOrigin origin,
                        const std::optional<std::vector<HreflangProblem>>& problems) {
    std::vector<EvidenceItem> items;
    items.push_back(EvidenceItem::make("hreflang_value", "hreflang value", EvidenceRole::observed,
                                       origin, EvidenceValue::text(alternate.lang)));

    // The null test comes first because the rest dereferences the optional. A present but empty
    // list is not "only syntax", so its href takes the redacted form, as it does for syntax plus
    // one more problem.
    const bool onlySyntax =
        !problems || (problems->size() == 1 && problems->front() == HreflangProblem::syntax);
    // An href kept as written (one that did not resolve) may still carry a
    // user name and password; neither form is recorded with them.
    std::string href = onlySyntax ? HreflangValue::removingCredentialsKeepingText(alternate.href)
                                  : RedirectStop::redactedLocation(alternate.href);
    items.push_back(EvidenceItem::make("href", "Alternate URL", EvidenceRole::observed, origin,
                                       EvidenceValue::text(std::move(href))));
    // Everything below dereferences problems, so this return has to stay ahead of it.
    if (!problems)
        return items;

    if (alternate.writtenHref) {
        items.push_back(
            EvidenceItem::make("href_as_written", "href as written", EvidenceRole::observed, origin,
                               EvidenceValue::text(HreflangValue::removingCredentialsKeepingText(
                                   *alternate.writtenHref))));
    }
    std::vector<std::string> rawValues;
    rawValues.reserve(problems->size());
    for (HreflangProblem problem : *problems)
        rawValues.emplace_back(rawValue(problem));
    items.push_back(EvidenceItem::make("problem", "What is wrong", EvidenceRole::measured, origin,
                                       EvidenceValue::textList(std::move(rawValues))));
    // One problem of another kind is enough: syntax plus an href problem leaves the registry item
    // out, while syntax plus a problem that is neither brings it in.
    const bool codeLookedUp =
        std::any_of(problems->begin(), problems->end(), [](HreflangProblem p) {
            return p != HreflangProblem::syntax && !isHrefProblem(p);
        });
    if (codeLookedUp) {
        items.push_back(
            EvidenceItem::make("registry", "Code lists checked", EvidenceRole::reference,
                               EvidenceOrigin::configuration,
                               EvidenceValue::text(std::string(HreflangRegistry::source))));
    }
    return items;
}

} // namespace vantorel
