#include <VantorelCore/PageFacts/RobotsFollow.h>

namespace vantorel {

RobotsFollow robotsFollow(const RobotsDirectives& directives) {
    int nofollowCount = 0;
    for (const SearchCrawler crawler : allCases<SearchCrawler>()) {
        if (directives.isNofollow(crawler))
            ++nofollowCount;
    }
    if (nofollowCount == 0)
        return RobotsFollow::follow;
    return nofollowCount == static_cast<int>(caseCount<SearchCrawler>()) ? RobotsFollow::nofollow
                                                                         : RobotsFollow::mixed;
}

RobotsFollow robotsFollow(std::int64_t statusCode, const RobotsDirectives& directives) {
    if (statusCode < 200 || statusCode > 299)
        return RobotsFollow::unknown;
    return robotsFollow(directives);
}

} // namespace vantorel
