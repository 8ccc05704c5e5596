#pragma once

// How far "the website" reaches from a scan's start URL.

#include <VantorelCore/Support/RawValueEnum.h>
#include <VantorelCore/URL/URL.h>

#include <string>

namespace vantorel {

enum class CrawlScope {
    host,       // the start URL's host, on the same effective port
    subdomains, // that host or any host below it, on the same effective port
    path,       // that host and port, under the start URL's directory
};

template <>
struct EnumTable<CrawlScope> {
    static constexpr std::array entries{
        EnumEntry{CrawlScope::host, "host"},
        EnumEntry{CrawlScope::subdomains, "subdomains"},
        EnumEntry{CrawlScope::path, "path"},
    };
};

// Whether `url` lies in the scope of a scan that started at `start`. Only
// http and https URLs do; hosts are compared lower-cased and without one
// leading "www."; the schemes need not match, the effective ports must.
bool contains(CrawlScope scope, const URL& url, const URL& start);

// The path prefix the scope keeps to: the start URL's directory for `path`,
// "/" otherwise.
std::string pathPrefix(CrawlScope scope, const URL& start);

} // namespace vantorel
