#include <VantorelCore/StructuredData/GoogleStructuredData.h>

namespace vantorel::GoogleStructuredData {

std::string_view slug(RichResult feature) {
    return rawValue(feature);
}

std::string_view lastUpdated(RichResult feature) {
    return feature == RichResult::video ? "2026-09-24" : "2026-09-08";
}

std::string documentation(RichResult feature) {
    return std::string(documentationBaseAddress) + std::string(slug(feature)) + " (last updated " +
           std::string(lastUpdated(feature)) + ")";
}

const std::string& reviewSnippetDocumentation() {
    static const std::string note = documentation(RichResult::reviewSnippet);
    return note;
}

const std::string& organizationDocumentation() {
    static const std::string note =
        std::string(organizationDocumentationAddress) + " (last updated 2026-09-08)";
    return note;
}

const std::string& articleDocumentation() {
    static const std::string note =
        std::string(articleDocumentationAddress) +
        " (\"There are no required properties\"; recommended properties read 2026-12-04)";
    return note;
}

const SchemaOrg::TypeNameSet& itemReviewedTypes() {
    static const SchemaOrg::TypeNameSet types{"Book",
                                              "Course",
                                              "CreativeWorkSeason",
                                              "CreativeWorkSeries",
                                              "Episode",
                                              "Event",
                                              "Game",
                                              "HowTo",
                                              "LocalBusiness",
                                              "MediaObject",
                                              "Movie",
                                              "MusicPlaylist",
                                              "MusicRecording",
                                              "Organization",
                                              "Product",
                                              "Recipe",
                                              "SoftwareApplication"};
    return types;
}

const SchemaOrg::TypeNameSet& articleTypes() {
    static const SchemaOrg::TypeNameSet types{"Article", "NewsArticle", "BlogPosting"};
    return types;
}

} // namespace vantorel::GoogleStructuredData
