/*
 * Turns each of two robots.txt reads into a sorted, duplicate-free list of lines and reports what
 * differs between them. A read first becomes keyed lines, or nothing when its rules are unknown,
 * and two set differences over those lists give the added and removed lines. Sorting, removing
 * duplicates and differencing all share one ordering, so a change to it affects all three.
 * Outcome, status code and size are compared beside the lines, and any one of them differing is
 * enough to report a change.
 */
#include <VantorelCore/Comparison/RobotsFileChange.h>
#include <VantorelCore/Site/HreflangValue.h>
#include <VantorelCore/Text/StandardOrder.h>
#include <VantorelCore/Text/Unicode.h>

#include <algorithm>
#include <iterator>

namespace vantorel {

namespace {

using Outcome = RobotsTxtFact::Outcome;
using Line = RobotsFileChange::Line;

// A line with its comparison keys, worked out once.
struct KeyedLine {
    std::string agentKey; // empty for no user agent
    std::string textKey;
    Line line;
};

// Strict ordering by user agent key, then text key. Two lines count as the same when neither
// precedes the other, so equality rests on the keys and on whether a user agent is present, not on
// the stored text.
bool precedes(const KeyedLine& a, const KeyedLine& b) {
    if (a.agentKey != b.agentKey)
        return a.agentKey < b.agentKey;
    if (a.textKey != b.textKey)
        return a.textKey < b.textKey;
    // An absent user agent and an empty one sort alike but are different lines.
    return !a.line.userAgent && b.line.userAgent;
}

// Keeps the recorded order, entries before unparsed items, so the same signals in another order
// give a different line.
std::string contentSignalText(const ContentSignal& signal) {
    std::string text = "Content-Signal: ";
    bool first = true;
    const auto append = [&](std::string_view item) {
        if (!first)
            text += ", ";
        text += item;
        first = false;
    };
    for (const auto& entry : signal.entries)
        append(entry.key + "=" + entry.value);
    for (const auto& item : signal.unparsed)
        append(item);
    return text;
}

std::vector<KeyedLine> linesOfRules(const RobotsTxt& rules, bool includingContentSignals) {
    std::vector<KeyedLine> lines;
    const auto add = [&lines](std::optional<std::string> userAgent, std::string text) {
        KeyedLine keyed;
        keyed.agentKey = userAgent ? Text::standardOrderKey(*userAgent) : std::string();
        keyed.textKey = Text::standardOrderKey(text);
        // The moves come last because both keys are worked out from these strings.
        keyed.line = {std::move(userAgent), std::move(text)};
        lines.push_back(std::move(keyed));
    };
    for (const auto& group : rules.groups) {
        for (const auto& token : group.agents) {
            const std::string agent = Text::lowercased(token);
            // Added even when the group has no rules, so a user agent that is merely named still
            // shows up as a line. A group with two agents and one rule gives four lines: two of
            // these and the rule once per agent.
            add(agent, "User-agent: " + agent);
            for (const auto& rule : group.rules)
                add(agent, rule.text());
            if (group.crawlDelay)
                add(agent, "Crawl-delay: " + *group.crawlDelay);
        }
    }
    // Shown as written, but never with a user name or password.
    for (const auto& sitemap : rules.sitemaps)
        add(std::nullopt, "Sitemap: " + HreflangValue::removingCredentialsKeepingText(sitemap));
    if (includingContentSignals) {
        for (const auto& signal : rules.contentSignals) {
            const std::string text = contentSignalText(signal);
            if (signal.userAgents.empty())
                add(std::nullopt, text);
            for (const auto& agent : signal.userAgents)
                add(agent, text);
        }
    }
    std::sort(lines.begin(), lines.end(), precedes);
    // Only neighbours are compared, so this relies on the sort just before it.
    const auto last = std::unique(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
        return !precedes(a, b) && !precedes(b, a);
    });
    lines.erase(last, lines.end());
    return lines;
}

std::optional<std::vector<KeyedLine>> keyedLines(const RobotsTxtFact& fact,
                                                 bool includingContentSignals) {
    switch (fact.outcome) {
    case Outcome::unavailable:
        // A file known to be missing has no rules; another answer tells nothing.
        if (fact.statusCode == 404 || fact.statusCode == 410)
            return std::vector<KeyedLine>();
        return std::nullopt;
    case Outcome::unreachable:
        return std::nullopt;
    case Outcome::parsed:
        break;
    }
    // Nothing rather than an empty list: an empty one would make every line of the other read look
    // added or removed.
    if (!fact.rules)
        return std::nullopt;
    return linesOfRules(*fact.rules, includingContentSignals);
}

std::vector<Line> linesMissingFrom(const std::vector<KeyedLine>& lines,
                                   const std::vector<KeyedLine>& other) {
    std::vector<KeyedLine> missing;
    // Both inputs must already be sorted by the same ordering; the result then stays in line
    // order.
    std::set_difference(lines.begin(), lines.end(), other.begin(), other.end(),
                        std::back_inserter(missing), precedes);
    std::vector<Line> result;
    result.reserve(missing.size());
    for (auto& keyed : missing)
        result.push_back(std::move(keyed.line));
    return result;
}

std::optional<std::int64_t> parsedSize(const RobotsTxtFact& fact) {
    if (fact.outcome != Outcome::parsed || !fact.rules)
        return std::nullopt;
    return fact.rules->byteCount;
}

// Rules stored before the managed-content markers were recorded hold no
// Content-Signal lines either; comparing those lines with such a file would
// report every one of them as new.
bool predatesContentSignals(const RobotsTxtFact& fact) {
    return fact.outcome == Outcome::parsed && fact.rules && !fact.rules->cloudflareManaged;
}

} // namespace

std::string RobotsFileChange::Line::displayText() const {
    // For googlebot, "Disallow: /private" becomes "Disallow: /private (User-agent: googlebot)",
    // while "User-agent: googlebot" stays as it is.
    if (!userAgent || text == "User-agent: " + *userAgent)
        return text;
    return text + " (User-agent: " + *userAgent + ")";
}

std::optional<std::vector<RobotsFileChange::Line>>
RobotsFileChange::lines(const RobotsTxtFact& fact, bool includingContentSignals) {
    auto keyed = keyedLines(fact, includingContentSignals);
    if (!keyed)
        return std::nullopt;
    std::vector<Line> result;
    result.reserve(keyed->size());
    for (auto& line : *keyed)
        result.push_back(std::move(line.line));
    return result;
}

std::optional<RobotsFileChange> RobotsFileChange::make(std::string url, const RobotsTxtFact& base,
                                                       const RobotsTxtFact& head) {
    RobotsFileChange change;
    change.url = std::move(url);
    change.outcomeBefore = base.outcome;
    change.outcomeAfter = head.outcome;
    change.statusCodeBefore = base.statusCode;
    change.statusCodeAfter = head.statusCode;
    change.bytesBefore = parsedSize(base);
    change.bytesAfter = parsedSize(head);

    // Decided once for both reads: if either lacks these lines, they are left out of both.
    const bool includingContentSignals =
        !predatesContentSignals(base) && !predatesContentSignals(head);
    const auto before = keyedLines(base, includingContentSignals);
    const auto after = keyedLines(head, includingContentSignals);
    // If either side is unknown, both lists stay empty and linesCompared stays false, which tells
    // this apart from lines that were compared and found equal.
    if (before && after) {
        change.linesCompared = true;
        change.linesAdded = linesMissingFrom(*after, *before);
        change.linesRemoved = linesMissingFrom(*before, *after);
    }

    const bool sizeUnchanged =
        !change.bytesBefore || !change.bytesAfter || *change.bytesBefore == *change.bytesAfter;
    // Empty line lists alone do not mean no change: going from 404 to 410 compares two empty
    // files, yet the status code differs and the change is returned.
    if (change.outcomeBefore == change.outcomeAfter &&
        change.statusCodeBefore == change.statusCodeAfter && sizeUnchanged &&
        change.linesAdded.empty() && change.linesRemoved.empty())
        return std::nullopt;
    return change;
}

} // namespace vantorel
