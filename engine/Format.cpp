#include "engine/Format.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

namespace engine {
namespace {

// Precision, alignment and index limits keep a hostile format string from allocating wildly.
constexpr int kMaxPrecision = 100;
constexpr int kMaxAlignment = 1000;
constexpr int kMaxIndex = 1000000;

// A number as exact decimal digits, so rounding works on the true value and not on a binary
// approximation of it.
struct Decimal {
    bool negative = false;
    std::string whole;     // at least one digit
    std::string fraction;  // may be empty
};

Decimal FromUnsigned(std::uint64_t v, bool negative) {
    Decimal d;
    d.negative = negative;
    d.whole = std::to_string(v);
    return d;
}

Decimal FromSigned(std::int64_t v) {
    // Negate in unsigned arithmetic so the most negative value does not overflow.
    const bool negative = v < 0;
    const std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
    return FromUnsigned(magnitude, negative);
}

// Exact expansion of a finite double: every double has a terminating decimal form.
Decimal FromDouble(double v) {
    Decimal d;
    d.negative = std::signbit(v);
    const double magnitude = std::fabs(v);
    int exponent = 0;
    std::frexp(magnitude, &exponent);
    // A double carries 53 significant bits, so 53 - exponent fraction digits are always enough.
    int precision = 53 - exponent;
    if (precision < 0) precision = 0;
    if (precision > 1074) precision = 1074;
    std::string buffer(static_cast<std::size_t>(precision) + 330, '\0');
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                std::chars_format::fixed, precision);
    buffer.resize(static_cast<std::size_t>(result.ptr - buffer.data()));
    const auto point = buffer.find('.');
    if (point == std::string::npos) {
        d.whole = buffer;
    } else {
        d.whole = buffer.substr(0, point);
        d.fraction = buffer.substr(point + 1);
        while (!d.fraction.empty() && d.fraction.back() == '0') d.fraction.pop_back();
    }
    return d;
}

void TrimLeadingZeros(std::string& digits) {
    std::size_t first = 0;
    while (first + 1 < digits.size() && digits[first] == '0') ++first;
    digits.erase(0, first);
}

// Multiplies by 10^places by moving the decimal point.
void ShiftLeft(Decimal& d, int places) {
    for (int i = 0; i < places; ++i) {
        if (d.fraction.empty()) {
            d.whole.push_back('0');
        } else {
            d.whole.push_back(d.fraction.front());
            d.fraction.erase(0, 1);
        }
    }
    TrimLeadingZeros(d.whole);
}

// Rounds to `decimals` fraction digits, halves away from zero. The digits are exact, so the value
// is at least half way up exactly when the first dropped digit is 5 or more.
void RoundTo(Decimal& d, int decimals) {
    const auto keep = static_cast<std::size_t>(decimals);
    if (d.fraction.size() <= keep) {
        d.fraction.append(keep - d.fraction.size(), '0');
        return;
    }
    const bool up = d.fraction[keep] >= '5';
    d.fraction.resize(keep);
    if (!up) return;
    std::string digits = d.whole + d.fraction;
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
        digits[static_cast<std::size_t>(i)] = '0';
        --i;
    }
    if (i >= 0) {
        ++digits[static_cast<std::size_t>(i)];
    } else {
        digits.insert(digits.begin(), '1');
    }
    d.whole = digits.substr(0, digits.size() - keep);
    d.fraction = digits.substr(digits.size() - keep);
}

bool IsZero(const Decimal& d) {
    return d.whole.find_first_not_of('0') == std::string::npos &&
           d.fraction.find_first_not_of('0') == std::string::npos;
}

std::string Grouped(const std::string& whole) {
    std::string out;
    const std::size_t n = whole.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(whole[i]);
    }
    return out;
}

// A value that rounds to zero prints without a sign: "-0.00" reads as a bug on screen.
std::string Render(Decimal d, int decimals, bool group) {
    RoundTo(d, decimals);
    std::string out;
    if (d.negative && !IsZero(d)) out.push_back('-');
    out += group ? Grouped(d.whole) : d.whole;
    if (decimals > 0) {
        out.push_back('.');
        out += d.fraction;
    }
    return out;
}

std::string NonFinite(double v) {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-Infinity" : "Infinity";
}

// Shortest text that reads back to the same value, switching to scientific notation as the
// reference runtime does: beyond the type's default precision (7 digits for float, 15 for double)
// or below 1E-04.
template <class T>
std::string Shortest(T v) {
    if (!std::isfinite(v)) return NonFinite(static_cast<double>(v));
    if (v == 0) return "0";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), v, std::chars_format::scientific);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    const auto e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e)) {
        if (c != '.') digits.push_back(c);
    }
    int exponent = 0;
    std::string_view expText = text.substr(e + 1);
    if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);

    const int count = static_cast<int>(digits.size());
    const int defaultPrecision = std::is_same_v<T, float> ? 7 : 15;
    const int maxDigits = count > defaultPrecision ? count : defaultPrecision;
    const int scale = exponent + 1;  // position of the decimal point relative to the first digit
    std::string out = negative ? "-" : "";
    if (scale > maxDigits || scale < -3) {
        out.push_back(digits[0]);
        if (count > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        const std::string magnitude = std::to_string(exponent < 0 ? -exponent : exponent);
        if (magnitude.size() < 2) out.push_back('0');
        out += magnitude;
    } else if (scale <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-scale), '0');
        out += digits;
    } else if (scale >= count) {
        out += digits;
        out.append(static_cast<std::size_t>(scale - count), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(scale));
        out.push_back('.');
        out.append(digits, static_cast<std::size_t>(scale));
    }
    return out;
}

bool IsInteger(const FormatArg& a) {
    return a.kind() == FormatArg::Kind::Signed || a.kind() == FormatArg::Kind::Unsigned;
}

Decimal ToDecimal(const FormatArg& a) {
    switch (a.kind()) {
        case FormatArg::Kind::Signed:
            return FromSigned(a.asSigned());
        case FormatArg::Kind::Unsigned:
            return FromUnsigned(a.asUnsigned(), false);
        case FormatArg::Kind::Float:
            return FromDouble(static_cast<double>(a.asFloat()));
        default:
            return FromDouble(a.asDouble());
    }
}

std::string Hex(const FormatArg& a, bool upper, int minDigits) {
    std::uint64_t bits = 0;
    if (a.kind() == FormatArg::Kind::Signed) {
        // Negative values print their two's complement in the width of their own type.
        bits = static_cast<std::uint64_t>(a.asSigned());
        if (a.integerBytes() < 8) bits &= (std::uint64_t{1} << (8 * a.integerBytes())) - 1;
    } else {
        bits = a.asUnsigned();
    }
    const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), alphabet[bits & 0xF]);
        bits >>= 4;
    } while (bits != 0);
    if (static_cast<int>(out.size()) < minDigits)
        out.insert(0, static_cast<std::size_t>(minDigits) - out.size(), '0');
    return out;
}

// Formats one argument; nullopt when the format cannot apply to it.
std::optional<std::string> FormatOne(const FormatArg& a, std::string_view spec) {
    switch (a.kind()) {
        case FormatArg::Kind::Bool:
            return std::string(a.asBool() ? "True" : "False");
        case FormatArg::Kind::Char:
            return std::string(1, a.asChar());
        case FormatArg::Kind::Text:
            // Texts ignore a format, as in the reference runtime.
            return std::string(a.text());
        default:
            break;
    }

    const bool isFloating = !IsInteger(a);
    if (spec.empty()) {
        if (a.kind() == FormatArg::Kind::Float) return Shortest(a.asFloat());
        if (a.kind() == FormatArg::Kind::Double) return Shortest(a.asDouble());
        return a.kind() == FormatArg::Kind::Signed ? std::to_string(a.asSigned())
                                                   : std::to_string(a.asUnsigned());
    }

    const char letter = spec.front();
    int precision = -1;
    if (spec.size() > 1) {
        const std::string_view digits = spec.substr(1);
        if (digits.size() > 3) return std::nullopt;
        int value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        if (value > kMaxPrecision) return std::nullopt;
        precision = value;
    }

    if (isFloating) {
        const double v = a.kind() == FormatArg::Kind::Float ? static_cast<double>(a.asFloat()) : a.asDouble();
        if (!std::isfinite(v)) {
            switch (letter) {
                case 'N':
                case 'n':
                case 'F':
                case 'f':
                case 'P':
                case 'p':
                    return NonFinite(v);
                default:
                    return std::nullopt;
            }
        }
    }

    switch (letter) {
        case 'N':
        case 'n':
            return Render(ToDecimal(a), precision < 0 ? 2 : precision, true);
        case 'F':
        case 'f':
            return Render(ToDecimal(a), precision < 0 ? 2 : precision, false);
        case 'P':
        case 'p': {
            Decimal d = ToDecimal(a);
            ShiftLeft(d, 2);
            return Render(std::move(d), precision < 0 ? 2 : precision, true) + "%";
        }
        case 'D':
        case 'd': {
            if (isFloating) return std::nullopt;
            Decimal d = ToDecimal(a);
            std::string out = d.negative ? "-" : "";
            if (static_cast<int>(d.whole.size()) < precision)
                out.append(static_cast<std::size_t>(precision) - d.whole.size(), '0');
            return out + d.whole;
        }
        case 'X':
        case 'x':
            if (isFloating) return std::nullopt;
            return Hex(a, letter == 'X', precision);
        default:
            return std::nullopt;
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

void SkipSpaces(std::string_view fmt, std::size_t& i) {
    while (i < fmt.size() && fmt[i] == ' ') ++i;
}

// Reads the placeholder starting at fmt[open] == '{'. On success appends its text and returns the
// index just past the closing brace; nullopt when the placeholder is malformed.
std::optional<std::size_t> Placeholder(std::string_view fmt, std::size_t open,
                                       std::span<const FormatArg> args, std::string& out) {
    std::size_t i = open + 1;
    if (i >= fmt.size() || !IsDigit(fmt[i])) return std::nullopt;
    long index = 0;
    while (i < fmt.size() && IsDigit(fmt[i])) {
        index = index * 10 + (fmt[i] - '0');
        if (index > kMaxIndex) return std::nullopt;
        ++i;
    }
    SkipSpaces(fmt, i);

    long width = 0;
    bool leftAlign = false;
    if (i < fmt.size() && fmt[i] == ',') {
        ++i;
        SkipSpaces(fmt, i);
        if (i < fmt.size() && fmt[i] == '-') {
            leftAlign = true;
            ++i;
        }
        if (i >= fmt.size() || !IsDigit(fmt[i])) return std::nullopt;
        while (i < fmt.size() && IsDigit(fmt[i])) {
            width = width * 10 + (fmt[i] - '0');
            if (width > kMaxAlignment) return std::nullopt;
            ++i;
        }
        SkipSpaces(fmt, i);
    }

    std::string_view spec;
    if (i < fmt.size() && fmt[i] == ':') {
        const std::size_t start = ++i;
        while (i < fmt.size() && fmt[i] != '}' && fmt[i] != '{') ++i;
        spec = fmt.substr(start, i - start);
    }
    if (i >= fmt.size() || fmt[i] != '}') return std::nullopt;
    if (static_cast<std::size_t>(index) >= args.size()) return std::nullopt;

    std::optional<std::string> text = FormatOne(args[static_cast<std::size_t>(index)], spec);
    if (!text) return std::nullopt;
    const auto pad =
        static_cast<std::size_t>(width) > text->size() ? static_cast<std::size_t>(width) - text->size() : 0;
    if (!leftAlign) out.append(pad, ' ');
    out += *text;
    if (leftAlign) out.append(pad, ' ');
    return i + 1;
}

}  // namespace

std::string FormatArgs(std::string_view fmt, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(fmt.size() + 16 * args.size());
    std::size_t i = 0;
    while (i < fmt.size()) {
        const char c = fmt[i];
        if (c == '{') {
            if (i + 1 < fmt.size() && fmt[i + 1] == '{') {
                out.push_back('{');
                i += 2;
                continue;
            }
            if (auto next = Placeholder(fmt, i, args, out)) {
                i = *next;
                continue;
            }
            // Malformed: keep the brace as text and carry on, so the placeholder stays visible.
            out.push_back('{');
            ++i;
            continue;
        }
        if (c == '}') {
            // "}}" is an escaped brace; a lone one is kept as it stands.
            out.push_back('}');
            i += (i + 1 < fmt.size() && fmt[i + 1] == '}') ? 2 : 1;
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

}  // namespace engine
