/*
 * Turns the loosely typed arguments of a tool call into typed values, or throws an ArgumentError
 * that says what was wrong. The readers look their argument up through member(). For a missing
 * one, the readers that return an optional answer nothing, while requiredWebsiteURL and urlList
 * refuse it. They have no null case of their own and rely on validateArguments having dropped null
 * members first.
 */
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelEngine/Tools/ArgumentError.h>
#include <VantorelEngine/Tools/VantorelToolHandler.h>

#include <cmath>

namespace vantorel {

namespace {

std::string named(std::string_view name, std::string_view rest) {
    return std::string(name) + std::string(rest);
}

// The pointer leads into the caller's map and holds only as long as that entry does.
const JSONValue* member(std::string_view name, const VantorelToolHandler::Arguments& arguments) {
    const auto found = arguments.find(name);
    return found == arguments.end() ? nullptr : &found->second;
}

// The integral value of a JSON number, when it has one that converts exactly.
std::optional<std::int64_t> integralNumber(double number) {
    // The size test comes before the cast, because converting a double outside the range of int64
    // is undefined behaviour; written as a negated "less than", it turns infinities away too. 5.0
    // gives 5, while 5.5 and 1e15 give nothing.
    if (std::isnan(number) || !(std::fabs(number) < 1e15) || number != std::round(number))
        return std::nullopt;
    return static_cast<std::int64_t>(number);
}

} // namespace

std::optional<std::string> VantorelToolHandler::optionalString(std::string_view name,
                                                               const Arguments& arguments) {
    const auto* value = member(name, arguments);
    if (!value)
        return std::nullopt;
    const auto* text = value->stringValue();
    if (!text)
        throw ArgumentError(named(name, " must be a string."));
    const auto trimmed = Text::trimWhitespaceAndNewlines(*text);
    // A text of blanks alone counts as absent, so requiredWebsiteURL gives the same "must not be
    // empty" answer for "  " as for a missing argument.
    if (trimmed.empty())
        return std::nullopt;
    return std::string(trimmed);
}

URL VantorelToolHandler::requiredWebsiteURL(std::string_view name, const Arguments& arguments) {
    const auto text = optionalString(name, arguments);
    if (!text)
        throw ArgumentError(named(name, " must not be empty."));
    // The parse error is rethrown as an ArgumentError so that callTool passes this wording on to
    // the agent, with the text as it was trimmed.
    try {
        return SiteURL::parse(*text);
    } catch (const SiteURL::ParseError& error) {
        // The parse error's description is its case name, as the agent reads it.
        throw ArgumentError(named(name, " is not a valid website address: ") + *text + " (" +
                            error.description() + ").");
    }
}

std::optional<std::int64_t> VantorelToolHandler::integer(std::string_view name,
                                                         const Arguments& arguments,
                                                         std::int64_t lowerBound,
                                                         std::int64_t upperBound) {
    const auto* value = member(name, arguments);
    if (!value)
        return std::nullopt;
    std::optional<std::int64_t> number;
    // A JSON integer is taken as it is; only a floating-point value goes through integralNumber.
    // 10.0 is therefore accepted as 10, and 10.5 leaves number empty and is refused below.
    if (const auto* integerValue = value->integerValue())
        number = *integerValue;
    else if (const auto* numberValue = value->numberValue())
        number = integralNumber(*numberValue);
    if (!number)
        throw ArgumentError(named(name, " must be an integer."));
    // Out-of-range values are refused, not clamped: with bounds 1 and 500, 500 passes and 501
    // throws.
    if (*number < lowerBound || *number > upperBound)
        throw ArgumentError(named(name, " must be between ") + Text::integerText(lowerBound) +
                            " and " + Text::integerText(upperBound) + ".");
    return number;
}

std::optional<bool> VantorelToolHandler::boolean(std::string_view name,
                                                 const Arguments& arguments) {
    const auto* value = member(name, arguments);
    if (!value)
        return std::nullopt;
    // boolValue() gives a pointer, so this tests the type and not the value: a JSON false enters
    // the branch and is returned as false.
    if (const auto* flag = value->boolValue())
        return *flag;
    throw ArgumentError(named(name, " must be true or false."));
}

std::vector<URL> VantorelToolHandler::urlList(std::string_view name, const Arguments& arguments,
                                              std::size_t maximum) {
    const auto* value = member(name, arguments);
    // A missing argument and one that is not an array both leave elements null, so they share the
    // message below with the empty array.
    const auto* elements = value ? value->arrayValue() : nullptr;
    if (!elements || elements->empty())
        throw ArgumentError(named(name, " must be a non-empty array of URLs."));
    // The count is checked before any element is looked at.
    if (elements->size() > maximum)
        throw ArgumentError(named(name, " accepts at most ") +
                            Text::integerText(static_cast<std::int64_t>(maximum)) + " URLs.");
    std::vector<URL> urls;
    urls.reserve(elements->size());
    // The first bad element ends the whole call; no partial list is returned. On success the
    // result has one URL per element, at the same index.
    for (const auto& element : *elements) {
        const auto* text = element.stringValue();
        if (!text)
            throw ArgumentError(named(name, " must contain only strings."));
        try {
            urls.push_back(SiteURL::parse(*text));
        } catch (const SiteURL::ParseError& error) {
            throw ArgumentError("Not a valid URL in " + std::string(name) + ": " + *text + " (" +
                                error.description() + ").");
        }
    }
    return urls;
}

std::optional<PageValueField> VantorelToolHandler::pageValueField(std::string_view name) {
    return fromRawValue<PageValueField>(name);
}

PageValueField VantorelToolHandler::pageChangeFields(std::string_view text) {
    if (const auto field = pageValueField(text))
        return *field;
    // The allowed names are read from the enum, so a new PageValueField appears in the message
    // without an edit here. The argument's name, in contrast, is fixed in the text.
    std::vector<std::string_view> names;
    for (const auto field : allCases<PageValueField>())
        names.push_back(rawValue(field));
    throw ArgumentError("page_change_field must be one of " + joinedText(names, ", ") + ".");
}

} // namespace vantorel
