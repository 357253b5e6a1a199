#pragma once
// Composite formatting in the style of the original scripting runtime: "{0}", "{1,-6}", "{0:N2}".
//
// Supported per placeholder: an index, an optional alignment (",5" right, ",-5" left) and an
// optional format: N (group separators), F (fixed), D (zero-padded integer), P (percent), X / x
// (hex integer), each with an optional precision. "{{" and "}}" are literal braces.
// Floats without a format print the shortest text that reads back to the same value.
// A placeholder that cannot be honoured (bad index, unknown format, unclosed brace) is kept in the
// result as it stands; formatting never throws and never logs.
//
// Arguments may be any integer, float, double, bool, char, string type, or any type with a free
// `std::string ToDisplayString(const T&)` found by argument-dependent lookup.
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

namespace format_detail {
template <class T>
concept HasDisplayString = requires(const T& v) {
    { ToDisplayString(v) } -> std::convertible_to<std::string>;
};
}  // namespace format_detail

// One type-erased argument. Holds a view of string arguments, so it must not outlive them.
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Float, Double, Bool, Char, Text };

    FormatArg(bool v) : kind_(Kind::Bool) { value_.b = v; }
    FormatArg(char v) : kind_(Kind::Char) { value_.c = v; }
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(const T& v) : bytes_(sizeof(T)) {
        if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Signed;
            value_.i = static_cast<std::int64_t>(v);
        } else {
            kind_ = Kind::Unsigned;
            value_.u = static_cast<std::uint64_t>(v);
        }
    }
    FormatArg(float v) : kind_(Kind::Float) { value_.f = v; }
    FormatArg(double v) : kind_(Kind::Double) { value_.d = v; }
    FormatArg(long double v) : kind_(Kind::Double) { value_.d = static_cast<double>(v); }
    FormatArg(const char* s) : kind_(Kind::Text), view_(s ? std::string_view(s) : std::string_view()) {}
    FormatArg(std::string_view s) : kind_(Kind::Text), view_(s) {}
    FormatArg(const std::string& s) : kind_(Kind::Text), view_(s) {}
    template <class T>
    requires format_detail::HasDisplayString<T> FormatArg(const T& v)
        : kind_(Kind::Text), owned_(ToDisplayString(v)), ownsText_(true) {}

    Kind kind() const { return kind_; }
    std::int64_t asSigned() const { return value_.i; }
    std::uint64_t asUnsigned() const { return value_.u; }
    float asFloat() const { return value_.f; }
    double asDouble() const { return value_.d; }
    bool asBool() const { return value_.b; }
    char asChar() const { return value_.c; }
    std::string_view text() const { return ownsText_ ? std::string_view(owned_) : view_; }
    // Size in bytes of the original integer type (hex of negative values uses its width).
    int integerBytes() const { return bytes_; }

private:
    Kind kind_;
    union {
        std::int64_t i;
        std::uint64_t u;
        float f;
        double d;
        bool b;
        char c;
    } value_{};
    int bytes_ = 0;
    std::string_view view_;
    std::string owned_;
    bool ownsText_ = false;
};

std::string FormatArgs(std::string_view fmt, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view fmt, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatArgs(fmt, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatArgs(fmt, std::span<const FormatArg>(list));
    }
}

}  // namespace engine
