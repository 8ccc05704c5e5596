// The evidence catalog's tables, read from the evidence column of the codes'
// rows in IssueCatalog.inc.

#include <VantorelCore/Findings/IssueEvidenceCatalog.h>

#include <algorithm>
#include <string_view>

namespace vantorel::IssueEvidenceCatalog {

namespace {

using Keys = std::vector<std::string>;
using KeySet = std::set<std::string>;

// One code's evidence column.
struct EvidenceRow {
    Decision decision;
    // Set for a key list taken from another code's row when the table is built.
    std::optional<IssueCode> keysFrom;
    KeySet keysLeftOut;
    bool allowedWithoutEvidence = false;
    KeySet exactlyOne;
    std::vector<KeySet> groups;
    KeySet atLeastOne;
    KeySet optional;
};

// The words the evidence column is written in.
namespace rows {

constexpr std::string_view absenceRationale =
    "An absence: the detail says whether it is missing or empty, and the source is labelled.";

struct KeyList {
    Keys keys;
};

template <typename... Texts>
KeyList keys(Texts... texts) {
    return {Keys{std::string(texts)...}};
}

template <typename... Texts>
KeySet keySet(Texts... texts) {
    return KeySet{std::string(texts)...};
}

// Another code's keys without some of them.
struct KeysOf {
    IssueCode code;
    KeySet leftOut;
};

struct Without {
    KeySet keys;
};

template <typename... Texts>
Without without(Texts... texts) {
    return {keySet(texts...)};
}

inline KeysOf keysOf(IssueCode code, Without leftOut) {
    return {code, std::move(leftOut.keys)};
}

struct OrNoEvidence {};
constexpr OrNoEvidence orNoEvidence;

struct ExactlyOneOf {
    KeySet keys;
};

struct AtLeastOneOf {
    KeySet keys;
};

struct MayOmit {
    KeySet keys;
};

struct OneGroupOf {
    std::vector<KeySet> groups;
};

template <typename... Texts>
ExactlyOneOf exactlyOneOf(Texts... texts) {
    return {keySet(texts...)};
}

template <typename... Texts>
AtLeastOneOf atLeastOneOf(Texts... texts) {
    return {keySet(texts...)};
}

template <typename... Texts>
MayOmit mayOmit(Texts... texts) {
    return {keySet(texts...)};
}

template <typename... Lists>
OneGroupOf oneGroupOf(Lists... lists) {
    return {{KeySet(lists.keys.begin(), lists.keys.end())...}};
}

void apply(EvidenceRow& row, OrNoEvidence) {
    row.allowedWithoutEvidence = true;
}
void apply(EvidenceRow& row, ExactlyOneOf rule) {
    row.exactlyOne = std::move(rule.keys);
}
void apply(EvidenceRow& row, AtLeastOneOf rule) {
    row.atLeastOne = std::move(rule.keys);
}
void apply(EvidenceRow& row, MayOmit rule) {
    row.optional = std::move(rule.keys);
}
void apply(EvidenceRow& row, OneGroupOf rule) {
    row.groups = std::move(rule.groups);
}

template <typename... Rules>
EvidenceRow recorded(KeyList list, Rules... rules) {
    EvidenceRow row{Decision{Recorded{std::move(list.keys)}}};
    (apply(row, std::move(rules)), ...);
    return row;
}

template <typename... Rules>
EvidenceRow recorded(KeysOf source, Rules... rules) {
    EvidenceRow row{Decision{Recorded{}}};
    row.keysFrom = source.code;
    row.keysLeftOut = std::move(source.leftOut);
    (apply(row, std::move(rules)), ...);
    return row;
}

inline EvidenceRow sufficient(std::string_view rationale) {
    return {Decision{AlreadySufficient{std::string(rationale)}}};
}

inline EvidenceRow notApplicable(std::string_view rationale) {
    return {Decision{NotApplicable{std::string(rationale)}}};
}

std::vector<EvidenceRow> build() {
    std::vector<EvidenceRow> table{
#define VANTOREL_ISSUE(code, raw, severity, category, traits, title, texts, evidence) evidence,
#include <VantorelCore/Findings/IssueCatalog.inc>
#undef VANTOREL_ISSUE
    };
    for (auto& row : table) {
        if (!row.keysFrom)
            continue;
        Keys keys;
        for (const auto& key : table[static_cast<std::size_t>(*row.keysFrom)].decision.keys()) {
            if (!row.keysLeftOut.contains(key))
                keys.push_back(key);
        }
        row.decision = Decision{Recorded{std::move(keys)}};
    }
    return table;
}

} // namespace rows

const std::vector<EvidenceRow>& evidenceRows() {
    static const std::vector<EvidenceRow> table = rows::build();
    return table;
}

// The codes whose rows give the rule, each with what `part` reads off the row.
template <typename Value, typename Part>
std::map<IssueCode, Value> rule(Part part) {
    std::map<IssueCode, Value> table;
    const auto& all = evidenceRows();
    for (std::size_t index = 0; index < all.size(); ++index) {
        const Value& value = part(all[index]);
        if (!value.empty())
            table.emplace(static_cast<IssueCode>(index), value);
    }
    return table;
}

} // namespace

const std::vector<Entry>& entries() {
    static const std::vector<Entry> table = [] {
        std::vector<Entry> result;
        result.reserve(issueCodeCount);
        for (const IssueCode code : allCases<IssueCode>())
            result.push_back({code, evidenceRows()[static_cast<std::size_t>(code)].decision});
        return result;
    }();
    return table;
}

const std::set<IssueCode>& codesAllowedWithoutEvidence() {
    static const std::set<IssueCode> codes = [] {
        std::set<IssueCode> result;
        for (const IssueCode code : allCases<IssueCode>()) {
            if (evidenceRows()[static_cast<std::size_t>(code)].allowedWithoutEvidence)
                result.insert(code);
        }
        return result;
    }();
    return codes;
}

const std::map<IssueCode, std::set<std::string>>& exactlyOneOfKeys() {
    static const auto table =
        rule<KeySet>([](const EvidenceRow& row) -> const KeySet& { return row.exactlyOne; });
    return table;
}

const std::map<IssueCode, std::vector<std::set<std::string>>>& alternativeKeyGroups() {
    static const auto table = rule<std::vector<KeySet>>(
        [](const EvidenceRow& row) -> const std::vector<KeySet>& { return row.groups; });
    return table;
}

const std::map<IssueCode, std::set<std::string>>& atLeastOneOfKeys() {
    static const auto table =
        rule<KeySet>([](const EvidenceRow& row) -> const KeySet& { return row.atLeastOne; });
    return table;
}

const std::map<IssueCode, std::set<std::string>>& optionalKeys() {
    static const auto table =
        rule<KeySet>([](const EvidenceRow& row) -> const KeySet& { return row.optional; });
    return table;
}

} // namespace vantorel::IssueEvidenceCatalog
