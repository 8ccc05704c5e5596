#pragma once

// The link between resource kinds and the thirteen resource issue codes.

#include <VantorelCore/Findings/IssueCode.h>
#include <VantorelCore/HTTPFacts/ResourceReference.h>

#include <optional>

namespace vantorel {

// The four codes of a kind; stylesheetLarge belongs to stylesheets besides.
struct ResourceIssueCodes {
    IssueCode broken;
    IssueCode pageBroken;
    IssueCode redirected;
    IssueCode pageRedirected;
    bool operator==(const ResourceIssueCodes&) const = default;
};

ResourceIssueCodes issueCodes(ResourceReference::Kind kind);

struct ResourceIssueKind {
    ResourceReference::Kind kind;
    // One of the "page has ..." codes, which concern a page's references.
    bool pageLevel = false;
    bool operator==(const ResourceIssueKind&) const = default;
};

// The kind of a resource code; none for every other code.
std::optional<ResourceIssueKind> resourceKind(IssueCode code);

} // namespace vantorel
