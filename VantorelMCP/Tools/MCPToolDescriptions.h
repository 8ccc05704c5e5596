#pragma once

// The tools' manuals for agents, sent as each tool's "description". One
// line each; the long ones name every key their tool answers with.

#include <string>

namespace vantorel::MCPToolDescriptions {

const std::string& scanWebsite();
const std::string& listScans();
const std::string& getScanSummary();
// Holds the page-indexability explanation between its two fixed texts.
const std::string& getSEOIssues();
// Ends with the Page indexing statuses, qualifiers and checks and the
// page-indexing explanation.
const std::string& inspectPage();
const std::string& verifyURLs();
const std::string& compareScans();

} // namespace vantorel::MCPToolDescriptions
