#include <Tests/Support/JSONTokens.h>

#include <string>
#include <utility>
#include <vector>

namespace vantorel::testing {

void emitTokens(JSONOutput& out, const Json& value) {
    if (value.is_object()) {
        out.beginObject();
        std::vector<std::pair<std::string, const Json*>> members;
        for (const auto& [key, member] : value.items())
            members.emplace_back(key, &member);
        for (auto member = members.rbegin(); member != members.rend(); ++member) {
            out.key(member->first);
            emitTokens(out, *member->second);
        }
        out.endObject();
    } else if (value.is_array()) {
        out.beginArray();
        for (const auto& element : value)
            emitTokens(out, element);
        out.endArray();
    } else if (value.is_null()) {
        out.null();
    } else if (value.is_boolean()) {
        out.boolean(value.get<bool>());
    } else if (value.is_number_unsigned()) {
        out.unsignedInteger(value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        out.integer(value.get<std::int64_t>());
    } else if (value.is_number_float()) {
        out.number(value.get<double>());
    } else {
        out.string(value.get_ref<const std::string&>());
    }
}

} // namespace vantorel::testing
