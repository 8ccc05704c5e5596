#pragma once

// Words for what evidence keeps in machine form: record cell names become
// labels, and the values of the system's own vocabularies ("not_requested",
// "connection_refused", issue codes) become words. Only the screens use
// them; the stored evidence, the exports and the MCP answers keep the
// values as they are. Site text is never reworded: a value is, only under a
// key listed as holding such values and only when written as identifiers.

#include <string>
#include <string_view>

namespace vantorel::EvidenceWording {

// "status_code" reads "Status code", "final_url" "Final URL".
std::string cellLabel(std::string_view name);

// The value of an item or a record cell as shown: under a key whose values
// are raw values, their words ("not_requested" reads "Not requested", a
// comma-separated list each entry, an issue code its title); any other
// value unchanged.
std::string shownValue(std::string_view key, std::string_view value);

} // namespace vantorel::EvidenceWording
