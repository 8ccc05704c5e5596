#pragma once

// The URLs besides its own that decide a finding of an otherURLs code, as
// its evidence names them under the code's decidingURLKeys.

#include <VantorelCore/Findings/Finding.h>

#include <string>
#include <vector>

namespace vantorel {

struct DecidingURLs {
    std::vector<std::string> urls;
    // False when the evidence names only some of them (a cut list, a key
    // left out): the finding then depends on URLs nobody can list.
    bool complete = true;

    bool operator==(const DecidingURLs&) const = default;
};

// The URLs in the evidence items of the code's keys, in key order, repeats
// dropped: a URL item, a URL list, or the named cell of a records item
// ("key.cell"), whose cells may hold text. None for any other code.
DecidingURLs decidingURLs(const Finding& finding);

} // namespace vantorel
