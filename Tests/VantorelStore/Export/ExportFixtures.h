#pragma once

// A small scan of a shop with something for every export column to show: a
// rendered home page whose title tries to start a formula, a page with two
// reasons against indexing, a redirect, a page without a response, findings
// with and without evidence, site-wide and on URLs that are no pages, and
// crawl facts with robots.txt files, sitemaps and robots-blocked URLs.

#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelStore/Store/ScanRecord.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vantorel::testing {

struct ExportFixture {
    ScanRecord scan;
    std::vector<PageSnapshot> pages; // not in URL order
    std::vector<Finding> findings;   // not in report order
    CrawlFacts facts;
};

ExportFixture shopScan();

// The golden file of that name under Tests/VantorelStore/Export/Golden/, and
// that file compared with the text an export gives (see GoldenFile.h).
std::filesystem::path goldenFile(const std::string& name);
void expectGolden(const std::string& name, const std::string& actual);

} // namespace vantorel::testing
