#pragma once

// The hygiene lists of one page, in document order; for a rendered page the
// load-more controls and frames are the merged lists.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONReader.h>
#include <VantorelCore/PageFacts/FrameReference.h>
#include <VantorelCore/PageFacts/LoadMoreControl.h>
#include <VantorelCore/PageFacts/RelPaginationLink.h>

#include <vector>

namespace vantorel {

struct PageHygieneFacts {
    std::vector<RelPaginationLink> relPagination;
    std::vector<LoadMoreControl> loadMoreControls;
    std::vector<FrameReference> httpFrames;

    bool operator==(const PageHygieneFacts&) const = default;

    Json toJSON() const;

    void writeJSON(JSONOutput& out) const;
    static PageHygieneFacts fromJSON(const Json& json);
    static PageHygieneFacts readJSON(JSONReader& in);
};

} // namespace vantorel
