#pragma once

// Pins a stored JSON form key by key: which keys a record writes, with which
// JSON type, which of them it always writes (and requires when reading) and
// which only when present (absent when missing or null on reading). A table
// of forms is checked with
//
//     EXPECT_TRUE(matchesStoredForm(form)) << form.record;
//
// Besides the key sets, every check reads the written forms back, adds an
// unknown key, removes or nulls each key, gives each value (and the first
// element or member of a list or object) a value of another JSON type and
// puts an unknown text where an enumeration raw value stands.

#include <VantorelCore/JSON/JSON.h>

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace vantorel::testing {

// The JSON type a key holds.
enum class StoredType { text, integer, number, boolean, array, object };

using StoredKeys = std::map<std::string, StoredType>;

// One record written twice: with every optional field present, and with
// every optional field absent. `reread` decodes a value and encodes the
// result again; it throws DecodeError when the value does not decode.
struct StoredSamples {
    Json full;
    Json minimal;
    std::function<Json(const Json&)> reread;
};

template <JSONRecord T>
StoredSamples samplesOf(const T& full, const T& minimal) {
    return {full.toJSON(), minimal.toJSON(),
            [](const Json& json) { return json::decode<T>(json).toJSON(); }};
}

struct StoredForm {
    std::string record;
    StoredSamples samples;
    StoredKeys always;
    StoredKeys ifPresent;
    // Keys always written that older documents may lack: reading gives the
    // value here instead of failing.
    std::map<std::string, Json> defaultWhenMissing;
    // JSON pointers (into the full sample) of texts that hold an enumeration
    // raw value.
    std::vector<std::string> rawValues;
    // Lists whose unreadable elements are skipped rather than failing the record.
    std::vector<std::string> skipsUnreadableElements;
};

::testing::AssertionResult matchesStoredForm(const StoredForm& form);

} // namespace vantorel::testing
