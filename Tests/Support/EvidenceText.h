#pragma once

// Evidence as its stored JSON text, so that analyzer tests compare whole
// items and records and a failure shows them readably:
//
//     EXPECT_EQ(itemsText(items), itemsText({EvidenceItem::make("status_code", …)}));

#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/Findings/Finding.h>

#include <string>
#include <vector>

namespace vantorel::testing {

std::string itemText(const EvidenceItem& item);
std::string itemsText(const std::vector<EvidenceItem>& items);
std::string recordText(const EvidenceRecord& record);
std::string recordsText(const std::vector<EvidenceRecord>& records);

// The items' keys in order.
std::vector<std::string> keysOf(const std::vector<EvidenceItem>& items);
// The evidence items of a finding; empty without evidence.
std::vector<EvidenceItem> itemsOf(const Finding& finding);

// The findings' codes as raw values, and codes written as raw values, so a
// failing comparison names them: EXPECT_EQ(codesOf(findings), codeNames({…})).
std::vector<std::string> codesOf(const std::vector<Finding>& findings);
std::vector<std::string> codeNames(const std::vector<IssueCode>& codes);

} // namespace vantorel::testing
