/*
 * Folds a scan's snapshots into two flags that only ever turn from false to true, which is why the
 * loop can stop once both are set.
 */
#include <VantorelCore/Comparison/PageValueRecording.h>

namespace vantorel {

PageValueRecording PageValueRecording::make(const std::vector<PageSnapshot>& pages) {
    PageValueRecording recording;
    for (const auto& page : pages) {
        recording.canonicalLinks = recording.canonicalLinks || page.canonicalLinks.has_value();
        recording.robotsMetaTags = recording.robotsMetaTags || page.robotsMetaTags.has_value();
        if (recording.canonicalLinks && recording.robotsMetaTags)
            break;
    }
    return recording;
}

} // namespace vantorel
