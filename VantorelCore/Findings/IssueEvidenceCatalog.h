#pragma once

// For every issue code: whether its findings carry evidence and, when they
// do, which evidence keys, in the order the checks attach them. The evidence
// display uses it to tell a finding stored before evidence existed from one
// that never has any; analyzer tests use evidenceMatches to keep the checks
// and the table in step.

#include <VantorelCore/Findings/FindingEvidence.h>
#include <VantorelCore/Findings/IssueCode.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace vantorel::IssueEvidenceCatalog {

struct Recorded {
    std::vector<std::string> keys;
    bool operator==(const Recorded&) const = default;
};
// The finding's own fields are the complete evidence.
struct AlreadySufficient {
    std::string rationale;
    bool operator==(const AlreadySufficient&) const = default;
};
// There is no value to show.
struct NotApplicable {
    std::string rationale;
    bool operator==(const NotApplicable&) const = default;
};

struct Decision {
    std::variant<Recorded, AlreadySufficient, NotApplicable> storage;

    // The keys of a recorded decision; empty otherwise.
    const std::vector<std::string>& keys() const;
    bool hasKeys() const { return !keys().empty(); }
    bool isRecorded() const { return std::holds_alternative<Recorded>(storage); }

    bool operator==(const Decision&) const = default;
};

struct Entry {
    IssueCode code;
    Decision decision;
    bool operator==(const Entry&) const = default;
};

// One entry per code, in declaration order.
const std::vector<Entry>& entries();

// The decision of the code's row.
Decision decision(IssueCode code);

// What is wrong with a table: repeated entries, empty rationales, recorded
// entries without keys or with repeated or malformed keys, codes without an
// entry. Empty when the table is sound.
std::vector<std::string> problems(const std::vector<Entry>& table);

// Whether a finding's evidence fits its code's entry and the rules tables.
bool evidenceMatches(const std::optional<FindingEvidence>& evidence, IssueCode code);

// The rules beyond the key lists; a code absent from a table has no rule of
// that kind, and a recorded key in none of them is required.
const std::set<IssueCode>& codesAllowedWithoutEvidence();
const std::map<IssueCode, std::set<std::string>>& exactlyOneOfKeys();
const std::map<IssueCode, std::vector<std::set<std::string>>>& alternativeKeyGroups();
const std::map<IssueCode, std::set<std::string>>& atLeastOneOfKeys();
const std::map<IssueCode, std::set<std::string>>& optionalKeys();

} // namespace vantorel::IssueEvidenceCatalog

// Hashes agree with ==: the case and its payload, key lists in order.
template <>
struct std::hash<vantorel::IssueEvidenceCatalog::Decision> {
    std::size_t operator()(const vantorel::IssueEvidenceCatalog::Decision& decision) const noexcept;
};

template <>
struct std::hash<vantorel::IssueEvidenceCatalog::Entry> {
    std::size_t operator()(const vantorel::IssueEvidenceCatalog::Entry& entry) const noexcept;
};
