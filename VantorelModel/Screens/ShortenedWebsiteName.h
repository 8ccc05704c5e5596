#pragma once

// A website's name cut to the width the sidebar has for it. Plain middle
// elision of "127.0.0.1:19303/promotions/2024/campaign-name" cuts away the
// port and most of the last segment, which are what tell websites on one
// host apart; this keeps them longest. Pure: the caller measures texts in
// its font.

#include <VantorelModel/App/WebsiteName.h>

#include <functional>
#include <string>
#include <string_view>

namespace vantorel {

// How wide a text is drawn, in the units of the width it must fit.
using TextWidth = std::function<int(std::string_view)>;

// The name whole when it fits in `width`; otherwise shortened, "…" standing
// for what is left out, in this order until it fits: the middle of the path
// ("127.0.0.1:19303/…/campaign-name"), then the host, cut in its middle down
// to "…" ("…:19303/…/campaign-name"), then the last segment, cut in its
// middle ("…:19303/…/camp…name"). The lead (a scheme) and the port stay;
// only when even the shortest form is too wide is it cut at its end. A
// name that is only a host is cut in its middle.
std::string shortenedWebsiteName(const WebsiteNameParts& parts, int width,
                                 const TextWidth& measure);

} // namespace vantorel
