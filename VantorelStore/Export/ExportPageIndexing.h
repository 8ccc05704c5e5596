#pragma once

// A URL's indexing status as the exports write it: the winning status with
// its label and whether Search Console uses that label, every status that
// applies, the qualifiers and the checks left unevaluated. Every key is
// written. Also the robots-blocked URL that carries one.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/SiteModel/PageIndexingStatus.h>

#include <string>
#include <vector>

namespace vantorel {

struct ExportPageIndexing {
    PageIndexingStatus::Status status = PageIndexingStatus::Status::noExclusionDetected;
    std::string label;
    bool googleLabel = false;
    std::vector<PageIndexingStatus::Status> statuses;
    std::vector<PageIndexingStatus::Qualifier> qualifiers;
    std::vector<PageIndexingStatus::Check> notEvaluated;

    static ExportPageIndexing make(const PageIndexingStatus& status);

    bool operator==(const ExportPageIndexing&) const = default;
    Json toJSON() const;
};

// A URL the crawl did not fetch because robots.txt disallows it.
struct ExportBlockedURL {
    std::string url;
    ExportPageIndexing pageIndexing;

    bool operator==(const ExportBlockedURL&) const = default;
    Json toJSON() const;
};

} // namespace vantorel
