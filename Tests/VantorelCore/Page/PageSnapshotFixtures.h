#pragma once

// Page snapshots for the page-record tests: a bare one and one with every
// optional field and nested record present.

#include <VantorelCore/Page/PageSnapshot.h>

namespace vantorel::testing_fixtures {

// Only the fields that are always written, with values.
PageSnapshot minimalSnapshot();

// A rendered page with every optional field present, the served-HTML record
// included, and nested optional fields set.
PageSnapshot completeSnapshot();

} // namespace vantorel::testing_fixtures
