#pragma once

// The built-in schema.org vocabulary: the type hierarchy, the members of the
// enumerations and the property names of one release, held as three compact
// texts and turned into lookup tables the first time a question needs them.
// Every table is built once, thread-safely, and never changes afterwards, so
// all functions here may be called from any thread.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vantorel::SchemaOrg {

inline constexpr std::string_view release = "30.1";
inline constexpr std::string_view releaseDate = "2026-09-16";

// A set of type names, as the hierarchy questions take it.
using TypeNameSet = std::set<std::string, std::less<>>;

// The three compact texts (entries separated by blanks and line breaks).
std::string_view typeTable();
std::string_view enumerationMemberTable();
std::string_view propertyTable();

// The lookup tables. Names point into the compact texts.
using NameSet = std::unordered_set<std::string_view>;
const std::unordered_map<std::string_view, std::vector<std::string_view>>& supertypes();
const NameSet& propertySet();
const NameSet& enumerationMemberSet();
const NameSet& extraPropertySet();
const std::unordered_map<std::string, std::string_view>& typesByLowercasedName();
const std::unordered_map<std::string, std::string_view>& propertiesByLowercasedName();

// Names are compared exactly: case matters.
bool isKnownType(std::string_view name);
bool isKnownProperty(std::string_view name);

// The correctly cased name when only the case is wrong. Enumeration members,
// "xPath" and annotated property names are not covered.
std::optional<std::string> typeNameMatchingCaseInsensitive(std::string_view name);
std::optional<std::string> propertyNameMatchingCaseInsensitive(std::string_view name);

// True when `type` or one of its ancestors is in `anyOf`. A name outside the
// type table is only compared with the set itself.
bool isType(std::string_view type, const TypeNameSet& anyOf);

// The schema.org local name of a written type or property reference: trimmed,
// without a "schema:" prefix or the schema.org namespace address; nothing for
// a blank text or a name of another vocabulary.
std::optional<std::string> localName(std::string_view reference);

} // namespace vantorel::SchemaOrg
