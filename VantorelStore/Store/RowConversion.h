#pragma once

// Turns the rows a statement gives into values on several threads, for the
// reads whose cost is decoding JSON: a scan's ten thousand page snapshots,
// a hundred thousand findings' evidence, as a list or handed on one at a time.

#include <VantorelCore/Support/BoundedTaskGroup.h>
#include <VantorelStore/SQLite/SQLiteRowBatch.h>
#include <VantorelStore/SQLite/SQLiteStatement.h>

#include <algorithm>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace vantorel {

namespace row_conversion {

// A few rows per task keep the hand-over cheap beside the decoding; a
// scan of a handful of rows never waits for a thread to start.
inline constexpr std::size_t rowsPerTask = 16;

inline std::size_t width() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

// The slots' values in order, or the error of the first slot that has one.
template <typename Value, typename Slots>
std::vector<Value> valuesOf(Slots& slots) {
    std::vector<Value> values;
    values.reserve(slots.size());
    for (auto& slot : slots) {
        if (slot.error)
            std::rethrow_exception(slot.error);
        values.push_back(std::move(*slot.value));
    }
    return values;
}

} // namespace row_conversion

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
    constexpr std::size_t rowsPerTask = row_conversion::rowsPerTask;
    const std::size_t width = row_conversion::width();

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

    return row_conversion::valuesOf<Value>(slots);
}

// As convertedRows, for a conversion that only reads its rows' columns and
// costs little beside copying them out (a finding's texts): the rows are
// copied on the calling thread into batches, one buffer a batch rather than
// a string a column, and `convert` turns a whole batch into one value on a
// worker. A batch is handed on once its texts reach `bytesPerBatch`. The
// batches' values in row order; when conversions throw, the one of the
// earliest batch is thrown.
template <typename Convert>
auto convertedRowBatches(SQLiteStatement& rows, std::size_t bytesPerBatch, Convert&& convert)
    -> std::vector<std::invoke_result_t<Convert&, const SQLiteRowBatch&>> {
    using Value = std::invoke_result_t<Convert&, const SQLiteRowBatch&>;
    struct Slot {
        // Given up once converted (an assignment would keep a text's buffer).
        std::optional<SQLiteRowBatch> rows;
        std::optional<Value> value;
        std::exception_ptr error;
    };
    // Making a batch's records costs about what copying its rows out did, so
    // half the threads keep up with the stepping and leave the rest to the
    // readers beside this one.
    const std::size_t width = std::max<std::size_t>(row_conversion::width() / 2, 1);
    std::deque<Slot> slots; // element addresses stay put as it grows
    const auto convertOne = [&convert](Slot& slot) {
        try {
            slot.value.emplace(convert(std::as_const(*slot.rows)));
        } catch (...) {
            slot.error = std::current_exception();
        }
        slot.rows.reset();
    };
    // Declared after what its tasks use, so that on a failure it is gone
    // (its tasks finished) before they are.
    std::optional<BoundedTaskGroup> group;
    std::size_t lastRows = 0;
    while (rows.step()) {
        if (slots.empty() || slots.back().rows->byteCount() >= bytesPerBatch) {
            if (!slots.empty()) {
                Slot& full = slots.back();
                lastRows = full.rows->size();
                if (width == 1) {
                    convertOne(full);
                } else {
                    if (!group)
                        group.emplace(width, std::stop_token());
                    group->add([&full, &convertOne](std::stop_token) { convertOne(full); });
                }
            }
            // About as many rows as the batch before, with some to spare.
            slots.emplace_back().rows.emplace().reserve(lastRows + lastRows / 8);
        }
        slots.back().rows->append(rows);
    }
    if (!slots.empty())
        convertOne(slots.back()); // here: the workers have the batches before it
    if (group)
        group->wait();

    return row_conversion::valuesOf<Value>(slots);
}

// Every row of the statement turned into a value by `convert` on several
// threads and handed to `visit` on the calling thread, in row order. The
// conversions run a few tasks ahead of the visits, so only those rows and
// values wait in memory. A conversion that throws is thrown when its row's
// turn comes, after the rows before it were visited, as converting and
// visiting row by row would.
template <typename Convert, typename Visit>
void forEachConvertedRow(SQLiteStatement& rows, Convert&& convert, Visit&& visit) {
    using Value = std::invoke_result_t<Convert&, const SQLiteRow&>;
    struct Slot {
        SQLiteRow row;
        std::optional<Value> value;
        std::exception_ptr error;
    };
    struct Chunk {
        std::vector<Slot> slots;
        std::promise<void> converted;
    };
    const std::size_t width = row_conversion::width();
    if (width == 1) {
        while (rows.step())
            visit(convert(rows.row()));
        return;
    }

    std::deque<std::pair<std::unique_ptr<Chunk>, std::future<void>>> pending;
    // Declared after what its tasks use, so that on a failure it is gone
    // (its tasks finished) before they are.
    BoundedTaskGroup group(width, std::stop_token());
    const auto start = [&](std::unique_ptr<Chunk> chunk) {
        std::future<void> converted = chunk->converted.get_future();
        group.post([chunk = chunk.get(), &convert](std::stop_token) {
            for (Slot& slot : chunk->slots) {
                try {
                    slot.value.emplace(convert(std::as_const(slot.row)));
                } catch (...) {
                    slot.error = std::current_exception();
                }
                slot.row = {};
            }
            chunk->converted.set_value();
        });
        pending.emplace_back(std::move(chunk), std::move(converted));
    };
    const auto visitOldest = [&] {
        auto [chunk, converted] = std::move(pending.front());
        pending.pop_front();
        converted.wait();
        for (Slot& slot : chunk->slots) {
            if (slot.error)
                std::rethrow_exception(slot.error);
            visit(std::as_const(*slot.value));
        }
    };
    auto chunk = std::make_unique<Chunk>();
    while (rows.step()) {
        chunk->slots.push_back({rows.row(), std::nullopt, nullptr});
        if (chunk->slots.size() < row_conversion::rowsPerTask)
            continue;
        start(std::exchange(chunk, std::make_unique<Chunk>()));
        // Two tasks a worker keep every worker busy while the oldest is visited.
        while (pending.size() >= 2 * width)
            visitOldest();
    }
    if (!chunk->slots.empty())
        start(std::move(chunk));
    while (!pending.empty())
        visitOldest();
}

} // namespace vantorel
