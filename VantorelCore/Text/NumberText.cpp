/*
 * Builds the digits from last to first, with commas and sign, then reverses them; the byte count
 * text adds a unit to that result.
 */
#include <VantorelCore/Text/NumberText.h>

namespace vantorel {

std::string groupedNumberText(std::int64_t value) {
    // The magnitude goes through unsigned arithmetic: negating the smallest
    // int64 would overflow.
    std::uint64_t magnitude = value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                        : static_cast<std::uint64_t>(value);
    std::string reversed;
    int digits = 0;
    // The body runs at least once, so 0 gives "0".
    do {
        // The comma waits for a further digit: 1234 builds "432,1", while 123 gets none.
        if (digits > 0 && digits % 3 == 0)
            reversed += ',';
        reversed += static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude > 0);
    if (value < 0)
        reversed += '-';
    return {reversed.rbegin(), reversed.rend()};
}

std::string byteCountText(std::int64_t value) {
    return groupedNumberText(value) + (value == 1 ? " byte" : " bytes");
}

} // namespace vantorel
