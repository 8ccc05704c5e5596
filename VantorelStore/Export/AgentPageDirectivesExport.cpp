/*
 * Turns a page snapshot into the view, and the view into JSON. The page's robots statements are
 * read once, and the same list feeds both the per-agent verdicts and the statements left over for
 * other user agents, so the two parts describe the same input. The Content-Signal header is added
 * last and does not depend on them. The JSON methods read only the finished view, not the page.
 */
#include <VantorelCore/Agents/AgentPageDirectives.h>
#include <VantorelCore/Agents/ContentSignalHeader.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelStore/Export/AgentPageDirectivesExport.h>
#include <VantorelStore/Export/ExportJSON.h>

namespace vantorel {

namespace {

// Keeps three cases apart: no header record gives notRecorded, a record without a value gives
// absent, and a record with a value gives present. The value and the two lists can be filled only
// in the last case.
AgentPageDirectivesExport::Signal contentSignalOf(const PageSnapshot& page) {
    using Signal = AgentPageDirectivesExport::Signal;
    Signal signal;
    if (!page.contentSignalHeader) {
        signal.status = Signal::Status::notRecorded;
        return signal;
    }
    const auto& value = page.contentSignalHeader->value;
    if (!value) {
        signal.status = Signal::Status::absent;
        return signal;
    }
    signal.status = Signal::Status::present;
    signal.value = value;
    // A header that does not parse still counts as present and keeps its raw value; only the
    // entries and the unparsed list stay empty.
    if (const auto parsed = contentSignalFromHeader(*value)) {
        for (const auto& entry : parsed->entries)
            signal.entries.push_back(
                {entry.key, entry.value, ContentSignal::isDefinedKey(entry.key)});
        signal.unparsed = parsed->unparsed;
    }
    return signal;
}

} // namespace

Json AgentPageDirectivesExport::Agent::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "id", id);
    ExportJSON::put(json, "noindex", noindex);
    ExportJSON::put(json, "nosnippet", nosnippet);
    ExportJSON::put(json, "nofollow", nofollow);
    ExportJSON::put(json, "rules", rules);
    ExportJSON::put(json, "ai_answers", aiAnswers);
    ExportJSON::put(json, "source_url", sourceURL);
    ExportJSON::put(json, "meta_recorded", metaRecorded);
    return json;
}

Json AgentPageDirectivesExport::Statement::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "source", source);
    ExportJSON::put(json, "user_agent", userAgent);
    ExportJSON::put(json, "value", value);
    return json;
}

Json AgentPageDirectivesExport::Signal::Entry::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "key", key);
    ExportJSON::put(json, "value", value);
    ExportJSON::put(json, "defined_key", definedKey);
    return json;
}

Json AgentPageDirectivesExport::Signal::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "status", status);
    ExportJSON::put(json, "value", value);
    ExportJSON::put(json, "entries", entries);
    ExportJSON::put(json, "unparsed", unparsed);
    return json;
}

AgentPageDirectivesExport AgentPageDirectivesExport::make(const PageSnapshot& page) {
    AgentPageDirectivesExport view;
    const auto statements = page.robotsDirectives().statements;
    for (const auto& verdict : AgentPageDirectives::verdicts(statements)) {
        // The rules are not set here and start out empty; the loop below adds the text of each
        // directive that applies to this agent.
        Agent agent{.id = verdict.support.agentID,
                    .noindex = verdict.noindex(),
                    .nosnippet = verdict.nosnippet(),
                    .nofollow = verdict.nofollow(),
                    .aiAnswers = verdict.support.aiAnswers,
                    .sourceURL = verdict.support.sourceURL,
                    .metaRecorded = verdict.metaRecorded(page)};
        for (const auto& directive : verdict.rules())
            agent.rules.push_back(directive.text());
        view.agents.push_back(std::move(agent));
    }
    // A statement that names no user agent gets an empty string, because the view's field is a
    // plain string and cannot be null.
    for (const auto& statement : AgentPageDirectives::otherUserAgentStatements(statements))
        view.otherUserAgents.push_back(
            {statement.origin, statement.userAgent.value_or(""), statement.text});
    view.contentSignal = contentSignalOf(page);
    return view;
}

Json AgentPageDirectivesExport::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "agents", agents);
    ExportJSON::put(json, "other_user_agents", otherUserAgents);
    ExportJSON::put(json, "content_signal", contentSignal);
    return json;
}

} // namespace vantorel
