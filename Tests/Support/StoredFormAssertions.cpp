#include <Tests/Support/StoredFormAssertions.h>
#include <VantorelCore/JSON/JSONText.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <set>

namespace vantorel::testing {

namespace {

std::string_view typeName(StoredType type) {
    switch (type) {
    case StoredType::text:
        return "text";
    case StoredType::integer:
        return "integer";
    case StoredType::number:
        return "number";
    case StoredType::boolean:
        return "boolean";
    case StoredType::array:
        return "array";
    case StoredType::object:
        return "object";
    }
    return "?";
}

bool hasType(const Json& value, StoredType type) {
    switch (type) {
    case StoredType::text:
        return value.is_string();
    case StoredType::integer:
        return value.is_number_integer();
    case StoredType::number:
        return value.is_number();
    case StoredType::boolean:
        return value.is_boolean();
    case StoredType::array:
        return value.is_array();
    case StoredType::object:
        return value.is_object();
    }
    return false;
}

// Values of another JSON type than the one given: a bool is no integer, 1.5
// is no integer, a number is no text, and so on.
std::vector<Json> otherTypes(const Json& value) {
    switch (value.type()) {
    case Json::value_t::string:
        return {1, true};
    case Json::value_t::boolean:
        return {1, "true"};
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return {"1", 1.5, true};
    case Json::value_t::number_float:
        return {"1", true};
    case Json::value_t::array:
        return {Json::object(), "x"};
    case Json::value_t::object:
        return {Json::array(), "x"};
    default:
        return {};
    }
}

std::set<std::string> keysOf(const Json& object) {
    std::set<std::string> keys;
    if (object.is_object()) {
        for (const auto& [key, value] : object.items())
            keys.insert(key);
    }
    return keys;
}

std::string listed(const std::set<std::string>& keys) {
    std::string text = "{";
    for (const auto& key : keys)
        text += (text.size() > 1 ? ", " : "") + key;
    return text + "}";
}

class Report {
public:
    void fail(const std::string& line) { m_lines.push_back(line); }

    // The reread value, or nullopt after noting a failure.
    std::optional<Json> reread(const StoredForm& form, const Json& value, const std::string& what) {
        try {
            return form.samples.reread(value);
        } catch (const DecodeError& error) {
            fail(what + ": does not read (" + error.description() + ")");
        } catch (const std::exception& error) {
            fail(what + ": throws " + error.what() + " instead of a DecodeError");
        }
        return std::nullopt;
    }

    void expectRefused(const StoredForm& form, const Json& value, const std::string& what) {
        try {
            const Json read = form.samples.reread(value);
            fail(what + ": reads as " + writeJSON(read) + " instead of failing");
        } catch (const DecodeError&) {
        } catch (const std::exception& error) {
            fail(what + ": throws " + error.what() + " instead of a DecodeError");
        }
    }

    void expectReadsAs(const StoredForm& form, const Json& value, const Json& expected,
                       const std::string& what) {
        if (const auto read = reread(form, value, what); read && *read != expected)
            fail(what + ": reads back as " + writeJSON(*read) + ", expected " +
                 writeJSON(expected));
    }

    ::testing::AssertionResult result() const {
        if (m_lines.empty())
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure();
        for (const auto& line : m_lines)
            failure << "\n  " << line;
        return failure;
    }

private:
    std::vector<std::string> m_lines;
};

void checkKeys(Report& report, const std::string& sample, const Json& written,
               const StoredKeys& expected) {
    if (!written.is_object()) {
        report.fail(sample + " sample is not an object: " + writeJSON(written));
        return;
    }
    std::set<std::string> expectedKeys;
    for (const auto& [key, type] : expected)
        expectedKeys.insert(key);
    if (keysOf(written) != expectedKeys)
        report.fail(sample + " sample writes " + listed(keysOf(written)) + ", expected " +
                    listed(expectedKeys));
    for (const auto& [key, value] : written.items()) {
        if (value.is_null())
            report.fail(sample + " sample writes null for \"" + key + "\"");
        if (value.is_array() &&
            std::any_of(value.begin(), value.end(), [](const Json& e) { return e.is_null(); }))
            report.fail(sample + " sample writes null inside \"" + key + "\"");
        if (const auto it = expected.find(key); it != expected.end() && !hasType(value, it->second))
            report.fail(sample + " sample writes \"" + key + "\" as " + value.type_name() +
                        ", expected " + std::string(typeName(it->second)));
    }
}

void checkOtherTypesRefused(Report& report, const StoredForm& form) {
    const Json& full = form.samples.full;
    for (const auto& [key, value] : full.items()) {
        for (const Json& other : otherTypes(value)) {
            Json changed = full;
            changed[key] = other;
            report.expectRefused(form, changed, "\"" + key + "\" as " + writeJSON(other));
        }
        const bool lenient =
            std::find(form.skipsUnreadableElements.begin(), form.skipsUnreadableElements.end(),
                      key) != form.skipsUnreadableElements.end();
        if (value.is_array() && !value.empty() && !lenient) {
            for (const Json& other : otherTypes(value.front())) {
                Json changed = full;
                changed[key][0] = other;
                report.expectRefused(form, changed, "\"" + key + "\"[0] as " + writeJSON(other));
            }
        }
        if (value.is_object() && !value.empty()) {
            // The iterator outlives the key and value read through it.
            const auto first = value.begin();
            const std::string& member = first.key();
            const Json& memberValue = first.value();
            for (const Json& other : otherTypes(memberValue)) {
                Json changed = full;
                changed[key][member] = other;
                report.expectRefused(form, changed,
                                     "\"" + key + "\"." + member + " as " + writeJSON(other));
            }
        }
    }
}

} // namespace

::testing::AssertionResult matchesStoredForm(const StoredForm& form) {
    Report report;
    const Json& full = form.samples.full;
    const Json& minimal = form.samples.minimal;

    StoredKeys allKeys = form.always;
    allKeys.insert(form.ifPresent.begin(), form.ifPresent.end());
    checkKeys(report, "full", full, allKeys);
    checkKeys(report, "minimal", minimal, form.always);
    if (!full.is_object() || !minimal.is_object())
        return report.result();

    report.expectReadsAs(form, full, full, "full sample");
    report.expectReadsAs(form, minimal, minimal, "minimal sample");

    for (const Json* sample : {&full, &minimal}) {
        Json extended = *sample;
        extended["addedLater"] = {{"any", "thing"}};
        report.expectReadsAs(form, extended, *sample, "with an unknown key");
    }

    for (const auto& [key, type] : form.always) {
        for (const bool asNull : {false, true}) {
            Json changed = minimal;
            if (asNull)
                changed[key] = nullptr;
            else
                changed.erase(key);
            const std::string what =
                "always-written \"" + key + "\" " + (asNull ? "as null" : "missing");
            if (const auto it = form.defaultWhenMissing.find(key);
                it != form.defaultWhenMissing.end()) {
                Json expected = minimal;
                expected[key] = it->second;
                report.expectReadsAs(form, changed, expected, what);
            } else {
                report.expectRefused(form, changed, what);
            }
        }
    }

    for (const auto& [key, type] : form.ifPresent) {
        Json expected = full;
        expected.erase(key);
        Json missing = full;
        missing.erase(key);
        report.expectReadsAs(form, missing, expected, "optional \"" + key + "\" missing");
        Json null = full;
        null[key] = nullptr;
        report.expectReadsAs(form, null, expected, "optional \"" + key + "\" as null");
    }

    checkOtherTypesRefused(report, form);

    for (const auto& pointer : form.rawValues) {
        const Json::json_pointer at(pointer);
        if (!full.contains(at) || !full[at].is_string()) {
            report.fail("no raw value at " + pointer);
            continue;
        }
        Json changed = full;
        changed[at] = "not_a_raw_value";
        report.expectRefused(form, changed, "unknown raw value at " + pointer);
    }

    return report.result();
}

} // namespace vantorel::testing
