#pragma once

// The tools the MCP server offers, in catalog order, with the names clients
// call them by. The catalog describes each case and the tool handler runs
// it; both go through this list, so a tool cannot be described under one
// name and run under another.

#include <VantorelCore/Support/RawValueEnum.h>

namespace vantorel {

enum class MCPTool {
    scanWebsite,
    listScans,
    getScanSummary,
    getSEOIssues,
    inspectPage,
    verifyURLs,
    compareScans,
};

template <>
struct EnumTable<MCPTool> {
    static constexpr std::array entries{
        EnumEntry{MCPTool::scanWebsite, "scan_website"},
        EnumEntry{MCPTool::listScans, "list_scans"},
        EnumEntry{MCPTool::getScanSummary, "get_scan_summary"},
        EnumEntry{MCPTool::getSEOIssues, "get_seo_issues"},
        EnumEntry{MCPTool::inspectPage, "inspect_page"},
        EnumEntry{MCPTool::verifyURLs, "verify_urls"},
        EnumEntry{MCPTool::compareScans, "compare_scans"},
    };
};

} // namespace vantorel
