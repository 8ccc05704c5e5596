#pragma once

// The findings of a base (earlier) and a head (later) scan of one website,
// sorted into four lists by identity key (code, URL and subject): resolved,
// introduced, persisting and not checked. Severity, detail and evidence are
// not part of the identity, so a finding whose detail changed persists.

#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/JSON/JSON.h>

#include <functional>
#include <string>
#include <vector>

namespace vantorel {

struct ScanComparison {
    std::vector<Finding> resolved;   // base only, and the head scan checked it
    std::vector<Finding> introduced; // head only
    std::vector<Finding> persisting; // in both: the head scan's finding
    // Base only, but the head scan did not check it; or head only, but the
    // base scan did not check it (baseReachedPagesOnly,
    // linkGraphChangesNotChecked).
    std::vector<Finding> notChecked;

    // `isChecked` answers for a base finding whether the head scan checked
    // what it is about; it must be pure, and is called synchronously, at
    // most once per base-only key. Within one list the first finding of a
    // key stands for it. Each list ends in report order (Finding::sort), so
    // the result does not depend on the order of the inputs. Linear in the
    // two list lengths plus the sorts; never fails.
    static ScanComparison make(const std::vector<Finding>& base, const std::vector<Finding>& head,
                               const std::function<bool(const Finding&)>& isChecked);

    // The same comparison against a head scan that did not run to its end
    // (stopped, interrupted, failed), which looked only at the pages it
    // reached: a resolved finding stays resolved when it is about one of
    // those pages, or about a resource the head scan checked again; one
    // elsewhere, or about the whole site, moves to notChecked. The lists
    // stay in report order.
    ScanComparison
    reachedPagesOnly(const std::function<bool(const std::string& url)>& reached) const;
    // The mirror, against a base scan that looked only at the pages it
    // reached: an introduced finding stays introduced when it is about one
    // of those pages, or about a resource the base scan checked
    // (`resourceChecked`); one elsewhere, or about the whole site, moves to
    // notChecked, since the base scan may have had it too.
    ScanComparison
    baseReachedPagesOnly(const std::function<bool(const std::string& url)>& reached,
                         const std::function<bool(const Finding&)>& resourceChecked) const;
    // When either scan did not run to its end, it saw only some of the links
    // that decide a whole-link-graph finding (dependsOnWholeLinkGraph): such
    // findings that are resolved or introduced move to notChecked;
    // persisting ones stay.
    ScanComparison linkGraphChangesNotChecked() const;

    bool operator==(const ScanComparison&) const = default;

    // Every key required.
    Json toJSON() const;
    static ScanComparison fromJSON(const Json& json);
};

} // namespace vantorel
