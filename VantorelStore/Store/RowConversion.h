#pragma once

// Turns the rows a statement gives into values on several threads, for the
// reads whose cost is decoding JSON: a scan's ten thousand page snapshots,
// a hundred thousand findings' evidence.

#include <VantorelCore/Support/BoundedTaskGroup.h>
#include <VantorelStore/SQLite/SQLiteStatement.h>

#include <algorithm>
#include <deque>
#include <exception>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace vantorel {

// Every row of the statement turned into a value by `convert`, which must be
// safe to run on any thread, in row order. The rows are stepped on the
// calling thread (the statement's connection stays on it) and handed over a
// few at a time, so only the rows being converted wait in memory beside the
// results. When conversions throw, the one of the earliest row is thrown and
// no list is returned, as a conversion row by row would.
template <typename Convert>
auto convertedRows(SQLiteStatement& rows, Convert&& convert)
    -> std::vector<std::invoke_result_t<Convert&, const SQLiteRow&>> {
    using Value = std::invoke_result_t<Convert&, const SQLiteRow&>;
    struct Slot {
        SQLiteRow row;
        std::optional<Value> value;
        std::exception_ptr error;
    };
    // A few rows per task keep the hand-over cheap beside the decoding; a
    // scan of a handful of rows never waits for a thread to start.
    constexpr std::size_t rowsPerTask = 16;
    const std::size_t width = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);

    std::deque<Slot> slots; // element addresses stay put as it grows
    const auto convertOne = [&convert](Slot& slot) {
        try {
            slot.value.emplace(convert(std::as_const(slot.row)));
        } catch (...) {
            slot.error = std::current_exception();
        }
        slot.row = {};
    };
    // Declared after what its tasks use, so that on a failure it is gone
    // (its tasks finished) before they are.
    std::optional<BoundedTaskGroup> group;
    std::vector<Slot*> chunk;
    while (rows.step()) {
        slots.push_back({rows.row(), std::nullopt, nullptr});
        if (width == 1) {
            convertOne(slots.back());
            continue;
        }
        chunk.push_back(&slots.back());
        if (chunk.size() < rowsPerTask)
            continue;
        if (!group)
            group.emplace(width, std::stop_token());
        group->add([chunk, &convertOne](std::stop_token) {
            for (Slot* slot : chunk)
                convertOne(*slot);
        });
        chunk.clear();
    }
    // The last rows, fewer than a task's share, are converted here.
    for (Slot* slot : chunk)
        convertOne(*slot);
    if (group)
        group->wait();

    std::vector<Value> values;
    values.reserve(slots.size());
    for (Slot& slot : slots) {
        if (slot.error)
            std::rethrow_exception(slot.error);
        values.push_back(std::move(*slot.value));
    }
    return values;
}

} // namespace vantorel
