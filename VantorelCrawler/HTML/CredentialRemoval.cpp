/*
 * Hands the href to HreflangValue's text-keeping removal and adds no rule of its own.
 */
#include <VantorelCore/Site/HreflangValue.h>
#include <VantorelCrawler/HTML/CredentialRemoval.h>

namespace vantorel::HTMLExtractor {

std::string removingCredentials(std::string_view href) {
    return HreflangValue::removingCredentialsKeepingText(href);
}

} // namespace vantorel::HTMLExtractor
