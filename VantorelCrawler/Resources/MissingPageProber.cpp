#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Support/SecureRandom.h>
#include <VantorelCrawler/Resources/MissingPageProber.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <unordered_set>

namespace vantorel {

namespace {

// The text the page fetch stores when it refused a redirect off the origin.
constexpr std::string_view redirectedOffOriginText =
    "Redirect off the scanned origin was not followed.";

std::string urlKey(const URL& url) {
    return SiteURL::normalizedString(url).value_or(url.absoluteString());
}

bool isSuccess(std::int64_t status) {
    return status >= 200 && status <= 299;
}

// The stored answer keeps what tells an error page apart, not the page's
// outgoing references.
PageSnapshot withoutReferences(PageSnapshot page) {
    page.images.clear();
    page.links.clear();
    page.resourceReferences.reset();
    page.upgradeInsecureRequests.reset();
    page.pageTypeFacts.reset();
    page.pageHygiene.reset();
    page.httpSubresources.reset();
    return page;
}

} // namespace

std::string randomUUIDText() {
    // The shared generator fails loudly where a retry loop would spin forever.
    const Bytes random = secureRandomBytes(16);
    std::array<unsigned char, 16> bytes{};
    std::copy(random.begin(), random.end(), bytes.begin());
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

std::vector<std::string> missingPageProbeOrigins(const std::vector<PageSnapshot>& pages,
                                                 const URL& startURL, CrawlScope scope) {
    std::set<std::string> roots;
    for (const auto& page : pages) {
        if (!isSuccess(page.statusCode))
            continue;
        const auto finalURL = URL::parse(page.finalURL);
        if (!finalURL || !contains(scope, *finalURL, startURL))
            continue;
        if (auto root = SiteURL::rootString(page.finalURL))
            roots.insert(std::move(*root));
    }
    std::vector<std::string> ordered;
    const auto startRoot = SiteURL::rootString(startURL.absoluteString());
    if (startRoot && roots.erase(*startRoot))
        ordered.push_back(*startRoot);
    ordered.insert(ordered.end(), roots.begin(), roots.end());
    if (ordered.size() > maxProbedOrigins)
        ordered.resize(maxProbedOrigins);
    return ordered;
}

MissingPageProber::MissingPageProber(MissingPageProbeServices& services,
                                     MissingPageProbeSettings settings, UUIDSource uuid)
    : m_services(services)
    , m_settings(std::move(settings))
    , m_uuid(std::move(uuid)) {}

bool MissingPageProber::robotsAllows(const URL& url, bool startHostIsPrivate) const {
    if (!m_settings.respectRobotsTxt)
        return true;
    const auto rules = m_services.robotsRules(url, startHostIsPrivate);
    return rules && rules->isAllowed(url, m_settings.robotsProductToken);
}

std::vector<MissingPageProbe> MissingPageProber::probe(const std::vector<PageSnapshot>& pages,
                                                       const URL& startURL,
                                                       bool startHostIsPrivate) const {
    std::vector<MissingPageProbe> probes;
    const auto origins = missingPageProbeOrigins(pages, startURL, m_settings.scope);
    std::unordered_set<std::string> crawled;
    for (const auto& page : pages) {
        crawled.insert(page.url);
        crawled.insert(page.finalURL);
    }
    const auto prefix = pathPrefix(m_settings.scope, startURL);
    const std::string_view madeUpName = MissingPageProbe::pathPrefix.substr(1);

    for (const auto& root : origins) {
        if (m_services.isCancelled())
            return probes;
        const auto origin = URL::parse(root);
        if (!origin)
            continue;

        const auto base = root.substr(0, root.size() - 1) + prefix;
        std::string probeText;
        do {
            probeText = base + std::string(madeUpName) + m_uuid();
        } while (crawled.contains(probeText));
        const auto probeURL = URL::parse(probeText);
        if (!probeURL || !contains(m_settings.scope, *probeURL, startURL))
            continue;

        MissingPageProbe probe;
        probe.origin = root;
        probe.url = urlKey(*probeURL);
        if (!robotsAllows(*probeURL, startHostIsPrivate)) {
            probe.outcome = MissingPageProbe::Outcome::blockedByRobotsTxt;
            probes.push_back(std::move(probe));
            continue;
        }

        auto response = m_services.fetchPage(*probeURL, *origin, startHostIsPrivate);
        if (!response)
            return probes;
        const bool offOrigin = response->fetchError == redirectedOffOriginText;
        probe.outcome = MissingPageProbe::outcomeOf(*response, offOrigin);

        if (probe.outcome == MissingPageProbe::Outcome::success && response->renderedURL) {
            const auto target = URL::parse(*response->renderedURL);
            if (target && m_services.staysOnOrigin(*target, *origin)) {
                if (!robotsAllows(*target, startHostIsPrivate)) {
                    probe.scriptTarget = MissingPageProbe::ScriptTarget{*response->renderedURL, 0};
                } else {
                    const auto answer =
                        m_services.followScriptTarget(*target, *origin, startHostIsPrivate);
                    if (answer.cancelled)
                        return probes;
                    const auto status = answer.leftOriginOrNoResponse ? 0 : answer.statusCode;
                    probe.scriptTarget =
                        MissingPageProbe::ScriptTarget{*response->renderedURL, status};
                    if (status == 404 || status == 410)
                        probe.outcome = MissingPageProbe::Outcome::successJavaScriptRedirect;
                }
            }
        }
        probe.response = withoutReferences(std::move(*response));
        probes.push_back(std::move(probe));
    }
    return probes;
}

} // namespace vantorel
