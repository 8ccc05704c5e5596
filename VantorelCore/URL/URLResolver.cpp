#include <VantorelCore/URL/URLResolver.h>

namespace vantorel::URLResolver {

namespace {

void copyAuthority(URLComponents& target, const URLComponents& source) {
    target.user = source.user;
    target.password = source.password;
    target.host = source.host;
    target.hostIsIPv6Literal = source.hostIsIPv6Literal;
    target.port = source.port;
}

// Section 5.2.3.
std::string merge(const URLComponents& base, std::string_view referencePath) {
    if (base.host && base.percentEncodedPath.empty())
        return "/" + std::string(referencePath);
    const auto lastSlash = base.percentEncodedPath.rfind('/');
    std::string merged = lastSlash == std::string::npos
                             ? std::string()
                             : base.percentEncodedPath.substr(0, lastSlash + 1);
    merged += referencePath;
    return merged;
}

void removeLastSegment(std::string& output) {
    const auto lastSlash = output.rfind('/');
    output.erase(lastSlash == std::string::npos ? 0 : lastSlash);
}

} // namespace

std::string removeDotSegments(std::string_view path) {
    static constexpr std::string_view slash = "/";
    std::string_view input = path;
    std::string output;
    output.reserve(path.size());
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = slash;
        } else if (input.starts_with("/../")) {
            input.remove_prefix(3);
            removeLastSegment(output);
        } else if (input == "/..") {
            input = slash;
            removeLastSegment(output);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // Move the first segment, with its leading "/", to the output.
            const auto next = input.find('/', 1);
            const auto length = next == std::string_view::npos ? input.size() : next;
            output.append(input.substr(0, length));
            input.remove_prefix(length);
        }
    }
    return output;
}

URLComponents resolve(const URLComponents& reference, const URLComponents& base) {
    URLComponents target;
    if (reference.scheme) {
        target = reference;
        target.percentEncodedPath = removeDotSegments(reference.percentEncodedPath);
        return target;
    }
    if (reference.host) {
        copyAuthority(target, reference);
        target.percentEncodedPath = removeDotSegments(reference.percentEncodedPath);
        target.percentEncodedQuery = reference.percentEncodedQuery;
    } else {
        if (reference.percentEncodedPath.empty()) {
            target.percentEncodedPath = base.percentEncodedPath;
            target.percentEncodedQuery = reference.percentEncodedQuery
                                             ? reference.percentEncodedQuery
                                             : base.percentEncodedQuery;
        } else {
            if (reference.percentEncodedPath.front() == '/')
                target.percentEncodedPath = removeDotSegments(reference.percentEncodedPath);
            else
                target.percentEncodedPath =
                    removeDotSegments(merge(base, reference.percentEncodedPath));
            target.percentEncodedQuery = reference.percentEncodedQuery;
        }
        copyAuthority(target, base);
    }
    target.scheme = base.scheme;
    target.fragment = reference.fragment;
    return target;
}

} // namespace vantorel::URLResolver
