#pragma once

// How much is known about a resource's size, as the resource-check phase
// records it.

#include <VantorelCore/Support/RawValueEnum.h>

namespace vantorel {

enum class ResourceSize {
    exact,             // the body was read to its end
    lowerBound,        // the body was read up to the per-resource limit
    declared,          // not read; Content-Length gives the size
    notRequested,      // no size known: no body asked for, no 2xx, or no request
    unknownEncoded,    // content-encoded, so the decoded size was not measured
    skippedByteBudget, // not read: the phase's byte budget was used up
    transferFailed,    // reading the body failed
};

template <>
struct EnumTable<ResourceSize> {
    static constexpr std::array entries{
        EnumEntry{ResourceSize::exact, "size_exact"},
        EnumEntry{ResourceSize::lowerBound, "size_lower_bound"},
        EnumEntry{ResourceSize::declared, "size_declared"},
        EnumEntry{ResourceSize::notRequested, "size_not_requested"},
        EnumEntry{ResourceSize::unknownEncoded, "size_unknown_encoded"},
        EnumEntry{ResourceSize::skippedByteBudget, "size_skipped_byte_budget"},
        EnumEntry{ResourceSize::transferFailed, "size_transfer_failed"},
    };
};

// A byte count was measured.
constexpr bool isMeasured(ResourceSize size) {
    return size == ResourceSize::exact || size == ResourceSize::lowerBound;
}

} // namespace vantorel
