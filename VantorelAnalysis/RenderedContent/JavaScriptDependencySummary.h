#pragma once

// The site's JavaScript-dependency summary, built from its pages and the
// findings gathered so far, and the finding that the site relies on
// JavaScript.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/SiteModel/JavaScriptDependency.h>
#include <VantorelCore/URL/URL.h>

#include <optional>
#include <vector>

namespace vantorel {

// Absent when there is nothing to summarise.
std::optional<JavaScriptDependency> makeJavaScriptDependency(const std::vector<PageSnapshot>& pages,
                                                             const std::vector<Finding>& findings);

// Nothing without a summary or below its threshold.
std::vector<Finding> checkSiteReliesOnJavaScript(const std::optional<JavaScriptDependency>& summary,
                                                 const URL& startURL,
                                                 const AnalyzerConfiguration& configuration);

} // namespace vantorel
