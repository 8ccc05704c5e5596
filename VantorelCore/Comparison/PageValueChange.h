#pragma once

// One value of one page that changed between a base (earlier) and a head
// (later) scan, and the comparison of one page's values that finds them.

#include <VantorelCore/Comparison/PageValue.h>
#include <VantorelCore/Comparison/PageValueField.h>
#include <VantorelCore/Comparison/PageValueRecording.h>
#include <VantorelCore/Findings/EvidenceSource.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct PageValueChange {
    enum class Transition { becameNotIndexable, becameIndexable };

    std::string url; // the snapshot's url
    PageValueField field = PageValueField::indexable;
    PageValue before; // the base scan's value
    PageValue after;  // the head scan's value
    // Which HTML the values were read from: rendered when both scans rendered
    // the page, served otherwise; absent for indexable and redirect target.
    std::optional<EvidenceSource> source;
    std::optional<Transition> transition; // indexable only

    // The changes of one page, in the order of the fields compared, and the
    // fields left uncompared because a scan did not record them or may have
    // cut them, each once, in the same order.
    struct PageChanges {
        std::vector<PageValueChange> changes;
        std::vector<PageValueField> uncompared;

        bool operator==(const PageChanges&) const = default;
    };

    // Compares the two snapshots of one URL. When only one scan rendered the
    // page, both are read as served. `minimumWordCountChange` is at least 1.
    // Never fails.
    static PageChanges changes(const PageSnapshot& base, const PageSnapshot& head,
                               const PageValueRecording& baseRecording,
                               const PageValueRecording& headRecording,
                               std::int64_t minimumWordCountChange);

    // The page became indexable, and noindex was among the reasons before.
    bool noindexLifted() const;
    // Head minus base for two counts, saturating; absent otherwise.
    std::optional<std::int64_t> wordCountDelta() const;

    bool operator==(const PageValueChange&) const = default;
};

template <>
struct EnumTable<PageValueChange::Transition> {
    using Transition = PageValueChange::Transition;
    static constexpr std::array entries{
        EnumEntry{Transition::becameNotIndexable, "became_not_indexable"},
        EnumEntry{Transition::becameIndexable, "became_indexable"},
    };
};

} // namespace vantorel
