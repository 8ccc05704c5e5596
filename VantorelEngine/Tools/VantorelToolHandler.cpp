/*
 * Carries one tool call from its raw arguments to its result. The arguments are checked against
 * the tool's schema, the name is mapped to an enum case, and run() hands over to the matching
 * body. Failures travel as exceptions up to callTool, which picks the error text by exception
 * type. The bodies and readers can therefore throw at any point without building an error result
 * themselves.
 */
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelEngine/Tools/ArgumentError.h>
#include <VantorelEngine/Tools/VantorelToolHandler.h>
#include <VantorelMCP/Tools/MCPToolCatalog.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace vantorel {

// engine() dereferences this pointer without a check, so it must not be null.
VantorelToolHandler::VantorelToolHandler(std::shared_ptr<ScanEngine> engine)
    : m_engine(std::move(engine)) {}

MCPToolResult VantorelToolHandler::callTool(const std::string& name, const Arguments& arguments,
                                            std::stop_token stop) {
    try {
        // For a name without a catalog definition this step only drops nulls, so an unknown tool
        // still gets as far as the "Unknown tool" answer below.
        const Arguments checked = validateArguments(arguments, name);
        const std::optional<MCPTool> tool = fromRawValue<MCPTool>(name);
        if (!tool)
            return MCPToolResult::error("Unknown tool: " + name);
        return MCPToolResult{run(*tool, checked, std::move(stop)), false};
    } catch (const ArgumentError& error) {
        return MCPToolResult::error(error.message());
    } catch (const ScanEngineError& error) {
        return MCPToolResult::error(error.description());
    } catch (const ScanStoreError& error) {
        return MCPToolResult::error(storeErrorMessage(error));
    } catch (...) {
        // The caught exception's own text is left out; the agent learns only which tool failed.
        // The logic_error at the end of run() arrives here.
        return MCPToolResult::error(internalErrorMessage(name));
    }
}

JSONValue VantorelToolHandler::run(MCPTool tool, const Arguments& arguments,
                                   std::stop_token stop) const {
    switch (tool) {
    case MCPTool::scanWebsite:
        return scanWebsite(arguments);
    case MCPTool::listScans:
        return listScans(arguments);
    case MCPTool::getScanSummary:
        return getScanSummary(arguments);
    case MCPTool::getSEOIssues:
        return getSEOIssues(arguments);
    case MCPTool::inspectPage:
        return inspectPage(arguments, std::move(stop));
    case MCPTool::verifyURLs:
        return verifyURLs(arguments, std::move(stop));
    case MCPTool::compareScans:
        return compareScans(arguments);
    }
    // The switch has no default label, so a compiler can warn when a new MCPTool case lacks a
    // branch. A value that matches no case ends here.
    throw std::logic_error("tool without a body");
}

VantorelToolHandler::Arguments VantorelToolHandler::validateArguments(const Arguments& arguments,
                                                                      const std::string& tool) {
    if (const auto* definition = MCPToolCatalog::definition(tool)) {
        // A schema without a "properties" object declares no names to compare with, so the name
        // check is skipped and only the null filter below applies.
        if (const auto* properties = definition->inputSchema["properties"];
            properties && properties->objectValue()) {
            // Object keys are kept in byte order, so both lists come out sorted.
            std::vector<std::string_view> unknown;
            // Collects every unknown name before throwing, so the agent can correct them all in
            // one retry. The views point into the keys of the arguments and the schema, which both
            // outlive the message built from them.
            for (const auto& [key, value] : arguments) {
                if (!properties->objectValue()->contains(key))
                    unknown.push_back(key);
            }
            if (!unknown.empty()) {
                std::vector<std::string_view> allowed;
                for (const auto& [key, value] : *properties->objectValue())
                    allowed.push_back(key);
                throw ArgumentError("Unknown argument(s) for " + tool + ": " +
                                    joinedText(unknown, ", ") +
                                    ". Allowed: " + joinedText(allowed, ", ") + ".");
            }
        }
    }
    Arguments present;
    // Given {"scan_id": null, "url": "x"}, only url is kept, so the readers take scan_id for
    // missing instead of refusing it for its type.
    for (const auto& [key, value] : arguments) {
        if (!value.isNull())
            present.emplace(key, value);
    }
    return present;
}

std::string VantorelToolHandler::storeErrorMessage(const ScanStoreError& error) {
    switch (error.errorCase()) {
    case ScanStoreError::Case::scanNotFound:
        return "No scan with id " + error.id() + ". Call list_scans to find scan ids.";
    case ScanStoreError::Case::projectNotFound:
        return "No website with id " + error.id() + ".";
    case ScanStoreError::Case::scanNotRunning:
        return "Scan " + error.id() + " is not running.";
    case ScanStoreError::Case::databaseFromNewerVersion:
        return "The scan database was written by a newer version of Vantorel. Update the app to "
               "read it.";
    case ScanStoreError::Case::invalidCursor:
        return "cursor is invalid. Use next_cursor from the previous response, or omit it to "
               "start over.";
    case ScanStoreError::Case::notAScanDatabase:
        return "The scan database is not a Vantorel database.";
    }
    // Reached only by a value outside the listed cases, since each of them returns its own text.
    return Error::unexpectedText;
}

std::string VantorelToolHandler::internalErrorMessage(std::string_view tool) {
    return "Vantorel could not complete " + std::string(tool) +
           " because of an internal error. Try again; if it keeps failing, check the app.";
}

JSONValue VantorelToolHandler::jsonValue(const Json& encoded) {
    // Json and JSONValue are separate types, and text is the bridge between them: one side writes
    // it, the other parses it.
    auto decoded = JSONValue::decode(writeJSON(encoded));
    if (!decoded)
        throw EncodeError("an export record did not read back as JSON");
    return std::move(*decoded);
}

} // namespace vantorel
