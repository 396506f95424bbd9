#pragma once
// The unqualified name of a type, taken from the compiler at compile time.
// Used where an object must be named after its component type (singleton accessors).

#include <string>
#include <string_view>

namespace dp {

template <class T>
constexpr std::string_view QualifiedTypeName() {
#if defined(__clang__) || defined(__GNUC__)
    std::string_view f = __PRETTY_FUNCTION__;
    // clang: "... [T = dp::Foo]"; g++: "... [with T = dp::Foo; std::string_view = ...]"
    auto start = f.find("T = ") + 4;
    auto end = f.find_first_of(";]", start);
    return f.substr(start, end - start);
#else
#error "TypeName needs g++ or clang"
#endif
}

// "dp::game::FbAnalytics" -> "FbAnalytics"
template <class T>
std::string TypeName() {
    std::string_view q = QualifiedTypeName<T>();
    auto lt = q.find('<');
    auto scope = q.rfind("::", lt);
    if (scope != std::string_view::npos) q.remove_prefix(scope + 2);
    return std::string(q);
}

}  // namespace dp
