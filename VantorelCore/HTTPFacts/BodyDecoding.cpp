#include <VantorelCore/HTTPFacts/BodyDecoding.h>

namespace vantorel {

namespace {

// RFC 1952: a gzip member starts with 0x1F 0x8B.
bool startsLikeGzip(std::string_view body) {
    return body.size() >= 2 && static_cast<unsigned char>(body[0]) == 0x1F &&
           static_cast<unsigned char>(body[1]) == 0x8B;
}

// RFC 1950: a zlib header has compression method 8 in the low bits of the
// first byte, and the two bytes read as a multiple of 31.
bool startsLikeZlib(std::string_view body) {
    if (body.size() < 2)
        return false;
    const unsigned first = static_cast<unsigned char>(body[0]);
    const unsigned second = static_cast<unsigned char>(body[1]);
    return (first & 0x0F) == 8 && (first * 256 + second) % 31 == 0;
}

} // namespace

BodyDecoding judgeBodyDecoding(const std::vector<std::string>& contentCodings,
                               std::string_view body) {
    if (contentCodings.empty())
        return BodyDecoding::identity;
    if (contentCodings.size() > 1)
        return BodyDecoding::unverified;
    const auto& coding = contentCodings.front();
    if (coding == "gzip" || coding == "x-gzip")
        return startsLikeGzip(body) ? BodyDecoding::notDecoded : BodyDecoding::decoded;
    if (coding == "deflate")
        return startsLikeZlib(body) ? BodyDecoding::notDecoded : BodyDecoding::decoded;
    return BodyDecoding::unverified;
}

} // namespace vantorel
