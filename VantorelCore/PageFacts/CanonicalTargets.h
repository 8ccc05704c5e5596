#pragma once

// Which canonical declarations of a page count, in which order, and which
// absolute URLs they name. Every consumer reads canonical targets through
// these, so all count the same declarations and resolve them alike. They
// work on a page record's fields: its final URL, its canonical link
// elements (CanonicalLink::elements) and its Link header targets.

#include <VantorelCore/PageFacts/CanonicalLink.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

class CanonicalTargets {
public:
    CanonicalTargets() = delete;

    // The honoured element hrefs in document order, then the Link header
    // targets, each trimmed; empty ones dropped, duplicates kept.
    static std::vector<std::string> declaredHrefs(const std::vector<CanonicalLink>& elements,
                                                  const std::vector<std::string>& headerTargets);

    // An href resolved against the final URL and normalised; nothing for an
    // empty or fragment-only href, a scheme other than http and https, or a
    // final URL that does not parse. Never carries user or password.
    static std::optional<std::string> absoluteURL(std::string_view href, std::string_view finalURL);

    // The declared hrefs resolved, in order, without duplicates.
    static std::vector<std::string> targets(std::string_view finalURL,
                                            const std::vector<std::string>& declared);

    // What the crawl queue and the link graph follow: the declared hrefs,
    // then the served HTML's element hrefs of a rendered page, resolved and
    // de-duplicated, without e-mail protection links.
    static std::vector<std::string> allTargets(std::string_view finalURL,
                                               const std::vector<std::string>& declared,
                                               const std::vector<std::string>& servedElementHrefs);

    // An http page whose only canonical target is its own https address.
    struct HTTPSCanonical {
        std::string target;
        std::vector<std::string> hrefs; // the declared hrefs naming it, each once
        bool operator==(const HTTPSCanonical&) const = default;
    };
    static std::optional<HTTPSCanonical>
    httpsCanonicalTarget(std::string_view finalURL, const std::vector<std::string>& declared);
};

} // namespace vantorel
