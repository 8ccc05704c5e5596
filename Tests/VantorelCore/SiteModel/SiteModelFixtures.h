#pragma once

// The site-model tests share the analyzer tests' page fixtures.

#include <Tests/Support/AnalysisFixtures.h>
