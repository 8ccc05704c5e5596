#include <VantorelCore/HTTPFacts/ResourceIssueCodes.h>

namespace vantorel {

ResourceIssueCodes issueCodes(ResourceReference::Kind kind) {
    switch (kind) {
    case ResourceReference::Kind::image:
        return {IssueCode::imageBroken, IssueCode::pageHasBrokenImage, IssueCode::imageRedirects,
                IssueCode::pageHasRedirectedImage};
    case ResourceReference::Kind::script:
        return {IssueCode::scriptBroken, IssueCode::pageHasBrokenScript, IssueCode::scriptRedirects,
                IssueCode::pageHasRedirectedScript};
    case ResourceReference::Kind::stylesheet:
        return {IssueCode::stylesheetBroken, IssueCode::pageHasBrokenStylesheet,
                IssueCode::stylesheetRedirects, IssueCode::pageHasRedirectedStylesheet};
    }
    return issueCodes(ResourceReference::Kind::image);
}

std::optional<ResourceIssueKind> resourceKind(IssueCode code) {
    if (code == IssueCode::stylesheetLarge)
        return ResourceIssueKind{ResourceReference::Kind::stylesheet, false};
    for (const auto kind : allCases<ResourceReference::Kind>()) {
        const auto codes = issueCodes(kind);
        if (code == codes.broken || code == codes.redirected)
            return ResourceIssueKind{kind, false};
        if (code == codes.pageBroken || code == codes.pageRedirected)
            return ResourceIssueKind{kind, true};
    }
    return std::nullopt;
}

} // namespace vantorel
