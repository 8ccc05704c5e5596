#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/Findings/IssueTraits.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

namespace {

// The resource-check codes share their sentences; only the kind word differs.
enum class ResourceKind { image, script, stylesheet };
enum class ResourceShape { broken, redirected, pageBroken, pageRedirected, large };

struct ResourceRow {
    ResourceKind kind;
    ResourceShape shape;
};

// A row's texts column: fixed texts, or the resource shape they are composed for.
struct CatalogTexts {
    std::string_view explanation;
    std::string_view remediation;
    std::optional<ResourceRow> resource;
};

constexpr CatalogTexts texts(std::string_view explanation, std::string_view remediation) {
    return {explanation, remediation, std::nullopt};
}

constexpr CatalogTexts resourceTexts(ResourceKind kind, ResourceShape shape) {
    return {{}, {}, ResourceRow{kind, shape}};
}

struct CatalogRow {
    IssueCode code;
    std::string_view raw;
    Severity severity;
    IssueCategory category;
    std::string_view title;
    CatalogTexts texts;
};

constexpr CatalogRow catalogRows[] = {
#define VANTOREL_ISSUE(code, raw, severity, category, traits, title, descriptorTexts, ...)         \
    {IssueCode::code, raw, Severity::severity, IssueCategory::category, title, descriptorTexts},
#include <VantorelCore/Findings/IssueCatalog.inc>
#undef VANTOREL_ISSUE
};

// The enumeration is generated from the rows' first two columns when the
// catalog is built; a row the generation missed or misread stops the build
// here rather than shift every code after it.
constexpr bool rowsNameTheEnumeration() {
    if (std::size(catalogRows) != issueCodeCount)
        return false;
    for (std::size_t index = 0; index < issueCodeCount; ++index) {
        const CatalogRow& row = catalogRows[index];
        if (row.code != static_cast<IssueCode>(index) || row.raw != rawValue(row.code))
            return false;
    }
    return true;
}
static_assert(rowsNameTheEnumeration(), "IssueCodeNames.inc does not match IssueCatalog.inc");

std::string_view kindWord(ResourceKind kind) {
    switch (kind) {
    case ResourceKind::image:
        return "image";
    case ResourceKind::script:
        return "script";
    case ResourceKind::stylesheet:
        return "stylesheet";
    }
    return "resource";
}

std::string pluralKindWord(ResourceKind kind) {
    return std::string(kindWord(kind)) + "s";
}

std::string_view consequenceSentence(ResourceKind kind) {
    switch (kind) {
    case ResourceKind::image:
        return "Pages that show it display a broken image, and an image that doesn't load can't "
               "appear in image search.";
    case ResourceKind::script:
        return "Pages that load it run without it. Google renders pages with JavaScript, so "
               "content or links the script adds may be missing for search too.";
    case ResourceKind::stylesheet:
        return "Pages that load it are shown without its styles. Google renders pages with their "
               "CSS, so layout-dependent judgments such as mobile-friendliness can change.";
    }
    return "";
}

constexpr std::string_view brokenDefinition =
    "Vantorel counts a resource as broken when its last response is 404, 410, another 4xx status "
    "except 401, 403, 407, 408, 425, 429 and 451, or any 5xx status; those exceptions, timeouts "
    "and connection errors are not reported, because they can concern Vantorel's request rather "
    "than the file, and a browser may see something else.";

constexpr std::string_view requestParagraph =
    "Vantorel requested each resource once during the scan with a plain GET (its own user agent, "
    "no cookies, referrer or credentials, robots.txt respected), following redirects itself. It "
    "requests only resources on the same origin (scheme, host and port) as the referring page, "
    "within the scan's resource limits (by default 1,000 requests, 200 per page and 300 "
    "seconds); resources left out are counted as not checked in the scan's resource summary and "
    "are never reported as fine. Images and scripts come from img elements, srcset, picture "
    "elements and script src in the served HTML and, on a rendered page, in the rendered DOM; "
    "stylesheets come from link rel=stylesheet.";

constexpr std::string_view redirectParagraph =
    " (the finding's URL) answered with a redirect. Browsers and Google follow it, but every "
    "visit needs an extra request, and the URL in the markup is not the file's real address. The "
    "evidence lists the chain, where it ended and how the check ended: at a working file, at an "
    "error, or at a place the scan doesn't follow (another origin, a private network, a "
    "robots.txt disallow, or more redirects than the scan's hop limit, 10 by default).";

constexpr std::string_view largeStylesheetParagraph =
    "This stylesheet's decoded body is larger than 2,000,000 bytes. Google documents that each "
    "resource referenced in the HTML is fetched separately under the same file size limit, \"the "
    "first 2MB\" of a file, which Vantorel reads as 2,000,000 bytes uncompressed; rules past "
    "that point may be missed when Google renders the page, and a large stylesheet also delays "
    "rendering. Vantorel asks for an uncompressed body with Accept-Encoding: identity and counts "
    "it without keeping it, up to the scan's per-file read limit (2 MiB by default), so a body "
    "cut there is reported as at least that size; a body sent with a content coding anyway is "
    "not counted. Other crawlers set their own limits. The threshold is Googlebot's documented "
    "limit; reporting it as info is Vantorel's own choice.";

constexpr std::string_view warningClosing = "Rating this as a warning is Vantorel's own judgment.";

constexpr std::string_view infoClosing =
    "Reporting redirected resources at all, and rating them as info, is Vantorel's own judgment.";

std::string brokenCodeRawValue(ResourceKind kind) {
    return std::string(kindWord(kind)) + "_broken";
}

std::string redirectsCodeRawValue(ResourceKind kind) {
    return std::string(kindWord(kind)) + "_redirects";
}

void composeResourceTexts(const ResourceRow& row, IssueDescriptor& descriptor) {
    const std::string kind(kindWord(row.kind));
    const std::string plural = pluralKindWord(row.kind);
    const std::string request(requestParagraph);
    switch (row.shape) {
    case ResourceShape::broken:
        descriptor.explanation =
            "This " + kind + " (the finding's URL) answered with an HTTP error. " +
            std::string(consequenceSentence(row.kind)) + " " + std::string(brokenDefinition) +
            " The evidence lists the status, any redirects and the pages "
            "that refer to it. " +
            request + " " + std::string(warningClosing);
        descriptor.remediation = "Restore the file at this URL, or change every page that refers "
                                 "to it to a working URL (or remove the reference).";
        break;
    case ResourceShape::redirected:
        descriptor.explanation = "This " + kind + std::string(redirectParagraph) + " " + request +
                                 " " + std::string(infoClosing);
        descriptor.remediation =
            "Refer to the URL the redirect ends at, in every page that uses this " + kind + ".";
        break;
    case ResourceShape::pageBroken:
        descriptor.explanation = "This page refers to one or more " + plural +
                                 " that answered with an HTTP error; each is also reported once "
                                 "as " +
                                 brokenCodeRawValue(row.kind) + ". " +
                                 std::string(brokenDefinition) +
                                 " The evidence lists them with their status. " + request + " " +
                                 std::string(warningClosing);
        descriptor.remediation =
            "Fix or replace the listed " + plural + ", or remove the references from this page.";
        break;
    case ResourceShape::pageRedirected:
        descriptor.explanation = "This page refers to one or more " + plural +
                                 " that answered with a redirect; each is also reported once as " +
                                 redirectsCodeRawValue(row.kind) +
                                 ". The evidence lists them with where they end. " + request + " " +
                                 std::string(infoClosing);
        descriptor.remediation =
            "Update the references on this page to the URLs the redirects end at.";
        break;
    case ResourceShape::large:
        descriptor.explanation = std::string(largeStylesheetParagraph) + " " + request;
        descriptor.remediation = "Split the stylesheet, remove unused rules, and load only what "
                                 "each page needs; keep critical styles small and early.";
        break;
    }
}

std::vector<IssueDescriptor> buildCatalog() {
    std::vector<IssueDescriptor> catalog;
    catalog.reserve(issueCodeCount);
    for (const auto& row : catalogRows) {
        IssueDescriptor descriptor;
        descriptor.severity = row.severity;
        descriptor.category = row.category;
        descriptor.title = std::string(row.title);
        if (row.texts.resource) {
            composeResourceTexts(*row.texts.resource, descriptor);
        } else {
            descriptor.explanation = std::string(row.texts.explanation);
            descriptor.remediation = std::string(row.texts.remediation);
        }
        catalog.push_back(std::move(descriptor));
    }
    return catalog;
}

// The default severity and the row's second one, in severity order.
std::vector<Severity> allowedList(IssueCode code) {
    const Severity severity = catalogRows[static_cast<std::size_t>(code)].severity;
    const std::optional<Severity> also = issueTraits(code).alsoAllowed;
    std::vector<Severity> list;
    for (const Severity candidate : allCases<Severity>()) {
        if (candidate == severity || candidate == also)
            list.push_back(candidate);
    }
    return list;
}

} // namespace

const IssueDescriptor& descriptor(IssueCode code) {
    static const std::vector<IssueDescriptor> catalog = buildCatalog();
    return catalog[static_cast<std::size_t>(code)];
}

std::span<const Severity> allowedSeverities(IssueCode code) {
    static const auto lists = [] {
        std::vector<std::vector<Severity>> result;
        result.reserve(issueCodeCount);
        for (const IssueCode each : allCases<IssueCode>())
            result.push_back(allowedList(each));
        return result;
    }();
    return lists[static_cast<std::size_t>(code)];
}

bool isAgentRelevant(IssueCode code) {
    return issueTraits(code).agentRelevant;
}

bool precedesInCatalogOrder(IssueCode a, IssueCode b) {
    const auto& rowA = catalogRows[static_cast<std::size_t>(a)];
    const auto& rowB = catalogRows[static_cast<std::size_t>(b)];
    if (rowA.severity != rowB.severity)
        return rowA.severity < rowB.severity;
    // UTF-8 byte order is code point order.
    return rowA.title < rowB.title;
}

} // namespace vantorel
