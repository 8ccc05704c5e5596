#pragma once

#include <VantorelCore/Support/RawValueEnum.h>

namespace vantorel {

// A scan starts running; saving its results makes it completed or cancelled,
// a recorded failure failed, and a scan still running when the application
// starts again is interrupted.
enum class ScanStatus { running, completed, cancelled, failed, interrupted };

template <>
struct EnumTable<ScanStatus> {
    static constexpr std::array entries{
        EnumEntry{ScanStatus::running, "running"},
        EnumEntry{ScanStatus::completed, "completed"},
        EnumEntry{ScanStatus::cancelled, "cancelled"},
        EnumEntry{ScanStatus::failed, "failed"},
        EnumEntry{ScanStatus::interrupted, "interrupted"},
    };
};

} // namespace vantorel
