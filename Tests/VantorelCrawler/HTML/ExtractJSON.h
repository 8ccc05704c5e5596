#pragma once

// The JSON form of an extract, for comparing it with a golden file: every
// field under its name, records in their own JSON forms.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCrawler/HTML/HTMLExtractor.h>

namespace vantorel::testing {

Json extractJSON(const HTMLExtractor::Extract& extract);

} // namespace vantorel::testing
