#include <VantorelCore/StructuredData/Decimal38.h>
#include <VantorelCore/StructuredData/RetiredTypesAndInvalidValues.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Regex.h>
#include <VantorelCore/Text/Trim.h>

namespace vantorel::GoogleStructuredData {

namespace {

using Entity = StructuredDataDocument::Entity;

// The patterns are constants: compiled once, shared by every thread. One that
// does not compile matches nothing.
const std::optional<Regex>& numberRegex() {
    static const auto regex = Regex::compile(numberPattern);
    return regex;
}
const std::optional<Regex>& ratioRegex() {
    static const auto regex = Regex::compile(ratioPattern);
    return regex;
}
const std::optional<Regex>& basicDateRegex() {
    static const auto regex = Regex::compile(basicDatePattern);
    return regex;
}
const std::optional<Regex>& extendedDateRegex() {
    static const auto regex = Regex::compile(extendedDatePattern);
    return regex;
}

// The anchored patterns are searched, not matched whole, so that "$" also
// accepts a final line break, as the platform's engine does.
bool matches(const std::optional<Regex>& regex, std::string_view text) {
    return regex && regex->search(text);
}

std::optional<std::int64_t> captureInteger(const Regex::Match& match, std::size_t group,
                                           std::string_view text) {
    if (group == 0 || group > match.groups.size() || !match.groups[group - 1])
        return std::nullopt;
    const auto range = *match.groups[group - 1];
    if (range.end <= range.begin)
        return std::nullopt;
    return Text::parseInteger(text.substr(range.begin, range.end - range.begin));
}

bool isPresent(const Regex::Match& match, std::size_t group) {
    return group <= match.groups.size() && match.groups[group - 1].has_value();
}

bool isLeapYear(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::int64_t daysInMonth(std::int64_t year, std::int64_t month) {
    static constexpr std::int64_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isLeapYear(year))
        return 29;
    return days[month - 1];
}

bool isExtendedISO8601Date(std::string_view text) {
    const auto& regex = extendedDateRegex();
    if (!regex)
        return false;
    const auto match = regex->firstMatch(text);
    if (!match)
        return false;
    const auto year = captureInteger(*match, 1, text);
    const auto month = captureInteger(*match, 2, text);
    const auto day = captureInteger(*match, 3, text);
    if (year && month && day && (*day < 1 || *day > daysInMonth(*year, *month)))
        return false;
    if (isPresent(*match, 5)) {
        const auto dayOfYear = captureInteger(*match, 5, text);
        if (!dayOfYear || *dayOfYear < 1 || *dayOfYear > 366)
            return false;
    }
    if (captureInteger(*match, 6, text) == 24) {
        const auto minute = captureInteger(*match, 7, text);
        const auto second = captureInteger(*match, 8, text);
        if ((minute && *minute != 0) || (second && *second != 0))
            return false;
    }
    return true;
}

std::vector<std::string_view> scalarValues(const Entity& entity, std::string_view property) {
    std::vector<std::string_view> values;
    const auto found = entity.properties.find(property);
    if (found == entity.properties.end())
        return values;
    for (const auto& value : found->second) {
        if (const auto* text = std::get_if<std::string>(&value))
            values.push_back(*text);
    }
    return values;
}

// A rating or scale value: trimmed of spaces and tabs, a plain decimal
// number that the decimal type can hold.
std::optional<Decimal38> ratingNumber(std::string_view value) {
    const std::string_view trimmed = Text::trimWhitespace(value);
    if (!isNumber(trimmed))
        return std::nullopt;
    return Decimal38::parse(trimmed);
}

void checkDates(const Entity& entity, const std::string& type, std::vector<InvalidValue>& out) {
    for (const std::string& name : dateProperties()) {
        for (std::string_view value : scalarValues(entity, name)) {
            if (!isISO8601Date(value))
                out.push_back(
                    {type + "." + name, entity.path, std::string(value), Problem::notISO8601Date});
        }
    }
}

void checkPrices(const Entity& entity, const std::string& type, std::vector<InvalidValue>& out) {
    if (!entity.isType({"Offer", "PriceSpecification"}))
        return;
    for (std::string_view name : priceProperties) {
        // Prices are judged exactly as written: a blank before the digits counts.
        for (std::string_view value : scalarValues(entity, name)) {
            if (!isNumber(value))
                out.push_back({type + "." + std::string(name), entity.path, std::string(value),
                               Problem::notANumber});
        }
    }
}

void checkRatings(const Entity& entity, const std::string& type, std::vector<InvalidValue>& out) {
    if (!entity.isType({"Rating"}) || entity.isType({"EndorsementRating"}))
        return;
    bool scaleIsValid = true;
    std::optional<Decimal38> scale[2];
    const std::string_view scaleNames[2] = {"bestRating", "worstRating"};
    for (int which = 0; which < 2; ++which) {
        for (std::string_view value : scalarValues(entity, scaleNames[which])) {
            if (const auto number = ratingNumber(value)) {
                if (!scale[which])
                    scale[which] = number;
            } else {
                scaleIsValid = false;
                out.push_back({type + "." + std::string(scaleNames[which]), entity.path,
                               std::string(value), Problem::notANumber});
            }
        }
    }
    const Decimal38 best = scale[0] ? *scale[0] : *Decimal38::parse("5");
    const Decimal38 worst = scale[1] ? *scale[1] : *Decimal38::parse("1");
    for (std::string_view value : scalarValues(entity, "ratingValue")) {
        const std::string_view trimmed = Text::trimWhitespace(value);
        // Percentages and fractions such as 4 / 5 are other ways of writing a rating.
        if (trimmed.ends_with('%') || matches(ratioRegex(), trimmed))
            continue;
        const auto number = ratingNumber(value);
        if (!number) {
            out.push_back(
                {type + ".ratingValue", entity.path, std::string(value), Problem::notANumber});
            continue;
        }
        if (scaleIsValid && best >= worst && (*number < worst || *number > best)) {
            out.push_back(
                {type + ".ratingValue", entity.path,
                 std::string(value) + " (range " + worst.text() + "\u2013" + best.text() + ")",
                 Problem::ratingOutOfRange});
        }
    }
}

} // namespace

const std::vector<RetiredType>& retiredTypes() {
    static const std::vector<RetiredType> table = [] {
        const std::string updates(documentationUpdatesAddress);
        const std::string simplifying(simplifyingSearchResultsAddress);
        const std::string simplifyingNote =
            " (June 12, 2025: \"will no longer be supported in Google Search results\")";
        return std::vector<RetiredType>{
            {"FAQPage", "FAQ rich result", "2026-05-07",
             updates + " (May 8, 2026: \"This feature will no longer appear in Google Search "
                       "starting May 7, 2026.\")"},
            {"HowTo", "How-to rich result", "2023-09-14",
             updates + " (September 14, 2023: How-to rich results are no longer shown in search "
                       "results)"},
            {"ClaimReview", "Fact check (ClaimReview) rich result", "2025-06-12",
             simplifying + simplifyingNote},
            {"SpecialAnnouncement", "Special announcement", "2025-06-12",
             simplifying + simplifyingNote},
        };
    }();
    return table;
}

std::optional<RetiredType> retiredType(std::string_view type) {
    for (const RetiredType& entry : retiredTypes()) {
        if (entry.type == type)
            return entry;
    }
    return std::nullopt;
}

const std::string& policiesDocumentation() {
    static const std::string note =
        std::string(policiesDocumentationAddress) + " (read 2026-12-04)";
    return note;
}

const std::vector<std::string>& dateProperties() {
    static const std::vector<std::string> names{
        "availabilityEnds", "availabilityStarts", "dateCreated", "dateModified",
        "datePosted",       "datePublished",      "endDate",     "expires",
        "priceValidUntil",  "startDate",          "uploadDate",  "validFrom",
        "validThrough"};
    return names;
}

bool isNumber(std::string_view text) {
    return matches(numberRegex(), text);
}

bool isISO8601Date(std::string_view text) {
    const std::string_view trimmed = Text::trimWhitespace(text);
    if (matches(basicDateRegex(), trimmed)) {
        // The time part of the basic form is checked by the pattern alone.
        std::string extended(trimmed.substr(0, 4));
        extended += '-';
        extended += trimmed.substr(4, 2);
        extended += '-';
        extended += trimmed.substr(6, 2);
        return isExtendedISO8601Date(extended);
    }
    return isExtendedISO8601Date(trimmed);
}

std::vector<InvalidValue> invalidValues(const StructuredDataDocument& document) {
    std::vector<InvalidValue> invalid;
    for (const Entity& entity : document.entities()) {
        if (!entity.isSchemaOrg || entity.isUnresolved)
            continue;
        const std::string type = entity.types.empty() ? "Thing" : entity.types.front();
        checkDates(entity, type, invalid);
        checkPrices(entity, type, invalid);
        checkRatings(entity, type, invalid);
    }
    return invalid;
}

} // namespace vantorel::GoogleStructuredData
