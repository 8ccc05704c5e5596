#pragma once

// Reads a tree of values token by token, for the records that read
// themselves (JSONReader.h): their fromJSON() is readTree of the same code
// that reads their stored text.

#include <VantorelCore/JSON/JSONReader.h>

#include <vector>

namespace vantorel {

class JSONTreeReader final : public JSONReader {
public:
    // `root` must outlive the reader.
    explicit JSONTreeReader(const Json& root);

    Token next() override;
    Json treeValue() override;
    void skipValue() override;

private:
    struct Open {
        const Json* container;
        Json::const_iterator position;
        bool atValue = false; // in an object: the key is current, its value next
    };

    Token enter(const Json& value);

    const Json* m_root;
    const Json* m_current = nullptr;
    std::vector<Open> m_open;
};

namespace json {

template <typename T>
T readTree(const Json& value) {
    JSONTreeReader in(value);
    in.next();
    return read<T>(in);
}

} // namespace json

} // namespace vantorel
