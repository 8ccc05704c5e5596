#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/Support/HashCombine.h>
#include <VantorelCore/Text/Unicode.h>

#include <algorithm>
#include <deque>
#include <string_view>

namespace vantorel {

namespace {

Severity applySeverityRule(IssueCode code, std::optional<Severity> requested) {
    if (requested) {
        const auto allowed = allowedSeverities(code);
        if (std::find(allowed.begin(), allowed.end(), *requested) != allowed.end())
            return *requested;
    }
    return descriptor(code).severity;
}

// ASCII is already in NFC, so most texts skip the normaliser.
bool isASCII(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

Finding Finding::make(IssueCode code, std::string url, std::string subject, std::string detail,
                      std::optional<EvidenceSource> source, std::optional<FindingEvidence> evidence,
                      std::optional<Severity> severity) {
    Finding finding;
    finding.code = code;
    finding.severity = applySeverityRule(code, severity);
    finding.url = std::move(url);
    finding.subject = std::move(subject);
    finding.detail = std::move(detail);
    finding.source = source;
    finding.evidence = std::move(evidence);
    return finding;
}

Finding Finding::withSource(EvidenceSource newSource) const {
    if (source)
        return *this;
    return make(code, url, subject, detail, newSource, evidence, severity);
}

std::string Finding::identityKey() const {
    std::string key(rawValue(code));
    key += '|';
    key += url;
    key += '|';
    key += subject;
    return key;
}

std::vector<std::size_t> Finding::reportOrder(const std::vector<Finding>& findings) {
    // The comparison keys are worked out once per finding, not per
    // comparison, and point into the findings: only a text that is not
    // ASCII has a normal form of its own to keep.
    struct Key {
        Severity severity;
        std::string_view url;
        std::string_view code;
        std::string_view subject;
        std::size_t index;
    };
    std::deque<std::string> normalForms;
    const auto comparisonForm = [&](const std::string& text) -> std::string_view {
        if (isASCII(text))
            return text;
        return normalForms.emplace_back(Text::nfc(text));
    };
    std::vector<Key> keys;
    keys.reserve(findings.size());
    for (std::size_t index = 0; index < findings.size(); ++index) {
        const Finding& finding = findings[index];
        keys.push_back({finding.severity, comparisonForm(finding.url), rawValue(finding.code),
                        comparisonForm(finding.subject), index});
    }
    const auto before = [](const Key& left, const Key& right) {
        if (left.severity != right.severity)
            return left.severity < right.severity;
        if (left.url != right.url)
            return left.url < right.url;
        if (left.code != right.code)
            return left.code < right.code;
        return left.subject < right.subject;
    };
    // A scan's report comes sorted already; one look at each neighbour
    // then says so, where sorting would compare each finding many times.
    if (!std::is_sorted(keys.begin(), keys.end(), before))
        std::stable_sort(keys.begin(), keys.end(), before);
    std::vector<std::size_t> order;
    order.reserve(keys.size());
    for (const Key& key : keys)
        order.push_back(key.index);
    return order;
}

void Finding::sort(std::vector<Finding>& findings) {
    const auto order = reportOrder(findings);
    std::vector<Finding> result;
    result.reserve(findings.size());
    for (std::size_t index : order)
        result.push_back(std::move(findings[index]));
    findings = std::move(result);
}

std::vector<Finding> Finding::sorted(std::vector<Finding> findings) {
    sort(findings);
    return findings;
}

std::map<IssueCode, std::int64_t> Finding::countsByCode(const std::vector<Finding>& findings) {
    std::map<IssueCode, std::int64_t> counts;
    for (const auto& finding : findings)
        ++counts[finding.code];
    return counts;
}

std::optional<Finding> Finding::startHere(const std::vector<Finding>& findings) {
    for (Severity severity : {Severity::critical, Severity::high, Severity::warning}) {
        std::vector<const Finding*> kept;
        for (const auto& finding : findings) {
            if (finding.severity == severity &&
                descriptor(finding.code).category != IssueCategory::agentReadiness)
                kept.push_back(&finding);
        }
        if (kept.empty())
            continue;
        std::map<IssueCode, std::int64_t> counts;
        for (const Finding* finding : kept)
            ++counts[finding->code];
        std::optional<IssueCode> chosen;
        std::int64_t chosenCount = 0;
        for (const auto& [code, count] : counts) {
            if (!chosen || count > chosenCount ||
                (count == chosenCount && rawValue(code) < rawValue(*chosen))) {
                chosen = code;
                chosenCount = count;
            }
        }
        for (const Finding* finding : kept) {
            if (finding->code == *chosen)
                return *finding;
        }
    }
    return std::nullopt;
}

Json Finding::toJSON() const {
    Json json = Json::object();
    json::put(json, "code", code);
    json::put(json, "severity", severity);
    json::put(json, "url", url);
    json::put(json, "subject", subject);
    json::put(json, "detail", detail);
    json::putIfPresent(json, "source", source);
    json::putIfPresent(json, "evidence", evidence);
    return json;
}

Finding Finding::fromJSON(const Json& json) {
    json::requireObject(json);
    Finding finding;
    finding.code = json::required<IssueCode>(json, "code");
    finding.severity = json::required<Severity>(json, "severity");
    finding.url = json::required<std::string>(json, "url");
    finding.subject = json::required<std::string>(json, "subject");
    finding.detail = json::required<std::string>(json, "detail");
    finding.source = json::optional<EvidenceSource>(json, "source");
    finding.evidence = json::optional<FindingEvidence>(json, "evidence");
    return finding;
}

} // namespace vantorel

std::size_t
std::hash<vantorel::Finding>::operator()(const vantorel::Finding& finding) const noexcept {
    using vantorel::hashCombineValue;
    using vantorel::rawValue;
    std::size_t seed = 0;
    hashCombineValue(seed, rawValue(finding.code));
    hashCombineValue(seed, rawValue(finding.severity));
    hashCombineValue(seed, finding.url);
    hashCombineValue(seed, finding.subject);
    hashCombineValue(seed, finding.detail);
    hashCombineValue(seed, finding.source ? rawValue(*finding.source) : std::string_view());
    hashCombineValue(seed, finding.source.has_value());
    hashCombineValue(seed, finding.evidence);
    return seed;
}
