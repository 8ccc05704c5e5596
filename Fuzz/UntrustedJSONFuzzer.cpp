// libFuzzer target for JSON from outside (JSON-LD blocks above all): the
// depth-capped reader gives exactly the library's own parse, the same value
// or the same error in plain words, except that nesting past the cap is
// refused; and the blocks read into a structured-data document stay within
// its limits.
//
// Input: JSON-LD blocks separated by the byte 0x1E; the whole input is also
// read as one JSON text.

#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/StructuredData/StructuredDataDocument.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using vantorel::Json;

void check(bool condition) {
    if (!condition)
        std::abort();
}

// A refusal gives the library's reason without its tag ("[json.exception.…]")
// or the text it last read: for a parse error, its problem as the library
// words it, then the line and column it gave; any other error as it stands.
void checkPlainWords(std::string_view ours, std::string_view library) {
    check(!ours.empty());
    if (library.starts_with('['))
        library.remove_prefix(library.find("] ") + 2);
    if (!library.starts_with("parse error")) {
        check(ours == library);
        return;
    }
    check(ours.find("last read") == std::string_view::npos);
    const auto at = library.find(" at line ");
    if (at != std::string_view::npos) {
        const auto position = library.substr(at, library.find(':', at) - at);
        check(ours.ends_with(position));
        ours.remove_suffix(position.size());
    }
    check(!ours.empty() && library.find(ours) != std::string_view::npos);
}

void compareWithLibrary(std::string_view text) {
    const auto ours = vantorel::parseUntrustedJSONExplained(text);
    check(ours.value.has_value() == ours.error.empty());
    if (text.find('\0') != std::string_view::npos) {
        check(!ours.value);
        return;
    }
    if (!ours.value && ours.error.rfind("Nested deeper than ", 0) == 0)
        return; // the library takes any depth
    try {
        const Json plain = Json::parse(text.begin(), text.end(), nullptr, true, false);
        check(ours.value && *ours.value == plain);
    } catch (const Json::exception& error) {
        check(!ours.value);
        checkPlainWords(ours.error, error.what());
    }
}

void readDocument(std::string_view input) {
    using vantorel::StructuredDataDocument;
    std::vector<std::string> blocks;
    for (std::size_t start = 0;;) {
        const auto end = input.find('\x1E', start);
        blocks.emplace_back(input.substr(start, end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    StructuredDataDocument::withDocument(
        blocks, std::string("https://example.com/page"),
        [](const StructuredDataDocument& document) {
            check(static_cast<std::int64_t>(document.nodes().size()) <=
                  StructuredDataDocument::maxNodes);
            check(document.entities().size() <= document.nodes().size());
            check(document.valueCount() <= StructuredDataDocument::maxValues);
            static const vantorel::SchemaOrg::TypeNameSet asked{"Product", "Organization", "Thing"};
            for (const auto& entity : document.entities()) {
                entity.isType(asked);
                entity.linkedEntities("offers");
            }
            document.allTypes();
            return 0;
        });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    compareWithLibrary(input);
    readDocument(input);
    return 0;
}
