#pragma once

// The overview's load of one scan: the results first, then the comparison
// with the previous completed scan of the same website. A newer load
// supersedes the one before it: whatever the older one still brings back is
// dropped, so a comparison of the scan shown before never lands on the scan
// shown now. Main thread only, like the model.

#include <VantorelCore/Comparison/ScanComparison.h>
#include <VantorelModel/App/ComparisonContent.h>
#include <VantorelStore/Store/ScanRecord.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace vantorel {

class AppModel;

class OverviewLoader {
public:
    // `changed` runs whenever the comparison is set or cleared.
    OverviewLoader(std::shared_ptr<AppModel> model, std::function<void()> changed);
    ~OverviewLoader();
    OverviewLoader(const OverviewLoader&) = delete;
    OverviewLoader& operator=(const OverviewLoader&) = delete;

    // Starts over for this scan. The comparison shown so far stays until the
    // scan's results are loaded.
    void load(const ScanRecord& scan);

    // Null before the comparison arrived, without a previous scan, for a
    // scan without summary or one that did not complete, or when the model
    // could not build it.
    const ScanComparison* comparison() const;

private:
    struct State {
        std::weak_ptr<AppModel> model;
        std::function<void()> changed;
        std::uint64_t generation = 0;
        std::shared_ptr<const ComparisonContent> comparison;

        void set(std::shared_ptr<const ComparisonContent> content);
    };

    // Shared with the model's completions, which hold it weakly: once the
    // loader is gone they do nothing.
    std::shared_ptr<State> m_state;
};

} // namespace vantorel
