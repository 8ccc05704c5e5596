/*
 * Compares the social-card problems of two versions of one page and turns them into findings. Each
 * version gets its own SocialCardCheck, whose results go into an array indexed like
 * SocialCardCheck::codes, so slot i means the same problem in both. The loop pairs the slots and
 * picks wording, evidence and source by which version has the problem. The served version takes
 * part only when the page was rendered and its raw snapshot has social tags.
 */
#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/SocialCards/SocialCardCheck.h>
#include <VantorelAnalysis/SocialCards/SocialCardChecks.h>

#include <algorithm>
#include <array>
#include <utility>

namespace vantorel {

namespace {

using Problem = SocialCardCheck::Problem;
using Problems = std::array<std::optional<Problem>, SocialCardCheck::codes.size()>;

Problems problemsOf(const SocialCardCheck& check) {
    Problems problems;
    for (std::size_t i = 0; i < SocialCardCheck::codes.size(); ++i)
        problems[i] = check.problem(SocialCardCheck::codes[i]);
    return problems;
}

bool anyProblem(const Problems& problems) {
    return std::ranges::any_of(problems, [](const auto& problem) { return problem.has_value(); });
}

} // namespace

std::vector<Finding> checkSocialCards(const PageSnapshot& page, const AnalyzerConfiguration&) {
    // Only an absent tag list ends the check; a list that is present but empty still goes through
    // the checks.
    if (!page.socialTags)
        return {};
    const SocialCardCheck analysedCheck{SocialMetadata{*page.socialTags},
                                        DeclaredCanonical::single(page, false), page,
                                        htmlOrigin(page)};
    const Problems analysed = problemsOf(analysedCheck);
    std::optional<Problems> served;
    if (page.wasRendered() && page.raw->socialTags) {
        const SocialCardCheck servedCheck{SocialMetadata{*page.raw->socialTags},
                                          DeclaredCanonical::single(page, true), page,
                                          EvidenceOrigin::rawHTML};
        served = problemsOf(servedCheck);
    }
    const bool analysedHasProblem = anyProblem(analysed);
    const bool servedHasNoProblem = served && !anyProblem(*served);

    std::vector<Finding> findings;
    for (std::size_t i = 0; i < SocialCardCheck::codes.size(); ++i) {
        const std::optional<Problem>& rendered = analysed[i];
        // Three states: null means no served version was compared, a pointer to an empty optional
        // means the served HTML lacks this problem, and a pointer to a value means it has it. With
        // null, detail and source stay those of the analysed page.
        const std::optional<Problem>* servedProblem = served ? &(*served)[i] : nullptr;
        std::string detail;
        std::vector<EvidenceItem> evidence;
        EvidenceSource source = htmlSource(page);
        if (rendered) {
            detail = rendered->detail;
            evidence = rendered->evidence;
            if (servedProblem && *servedProblem) {
                if ((*servedProblem)->detail != rendered->detail)
                    detail += " The served HTML differs: " + (*servedProblem)->detail;
                source = EvidenceSource::rawHTML;
            } else if (servedProblem) {
                detail += servedHasNoProblem
                              ? " Only after JavaScript runs; the served HTML has no Open Graph "
                                "or X card problem."
                              : " Only after JavaScript runs; the served HTML has a different "
                                "Open Graph or X card problem.";
                source = EvidenceSource::renderedHTML;
            }
        } else if (servedProblem && *servedProblem) {
            // With openGraphMissing served and openGraphIncomplete rendered, two findings result:
            // slot 0 comes from here and says the rendered page has a different problem, slot 1
            // takes the branch above and says the same of the served HTML.
            detail = "In the served HTML: " + (*servedProblem)->detail + " " +
                     (analysedHasProblem ? "The rendered page has a different Open Graph or X "
                                           "card problem"
                                         : "Scripts fix this in the rendered page") +
                     "; clients that don't run JavaScript read the served HTML.";
            evidence = (*servedProblem)->evidence;
            source = EvidenceSource::rawVsRendered;
        } else {
            continue;
        }
        findings.push_back(Finding::make(SocialCardCheck::codes[i], page.url, "", std::move(detail),
                                         source, FindingEvidence{std::move(evidence)}));
    }
    return findings;
}

} // namespace vantorel
