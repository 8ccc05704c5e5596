#pragma once

namespace vantorel {

// Visitor built from lambdas, for std::visit over tagged unions.
template <typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace vantorel
