#include "game/foundation/TitleDataConvert.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {
std::string Trim(const std::string &text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

std::optional<int> FromDouble(double d) {
    if (!std::isfinite(d))
        return std::nullopt;
    double r = std::nearbyint(d); // the default rounding mode takes a half to the even neighbour
    if (r < INT32_MIN || r > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(r);
}
} // namespace

std::optional<int> TitleDataConvert::ToInt(const Json &value) {
    switch (value.type()) {
    case Json::value_t::number_integer: {
        long long v = value.get<long long>();
        if (v < INT32_MIN || v > INT32_MAX)
            return std::nullopt;
        return static_cast<int>(v);
    }
    case Json::value_t::number_unsigned: {
        unsigned long long v = value.get<unsigned long long>();
        if (v > static_cast<unsigned long long>(INT32_MAX))
            return std::nullopt;
        return static_cast<int>(v);
    }
    case Json::value_t::number_float:
        return FromDouble(value.get<double>());
    case Json::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    case Json::value_t::null:
        return 0;
    case Json::value_t::string: {
        std::string text = Trim(value.get<std::string>());
        const char *begin = text.data();
        const char *end = text.data() + text.size();
        if (end - begin > 1 && *begin == '+' && begin[1] != '-')
            ++begin;
        int out = 0;
        auto [ptr, ec] = std::from_chars(begin, end, out);
        if (begin == end || ec != std::errc() || ptr != end)
            return std::nullopt;
        return out;
    }
    default:
        return std::nullopt;
    }
}

std::optional<float> TitleDataConvert::ParseDecimal(const std::string &raw) {
    std::string text = Trim(raw);
    const char *begin = text.data();
    const char *end = text.data() + text.size();
    if (end - begin > 1 && *begin == '+' && begin[1] != '-')
        ++begin;
    // Only digits, one sign, a point and an exponent: "nan", "inf" and hex forms are no numbers here.
    if (begin == end || std::any_of(begin, end, [](char c) {
            return !(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' ||
                     c == 'E');
        }))
        return std::nullopt;
    double out = 0.0;
    auto [ptr, ec] = std::from_chars(begin, end, out, std::chars_format::general);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return static_cast<float>(out);
}

std::optional<float> TitleDataConvert::ToFloat(const Json &value) {
    if (value.is_number())
        return value.get<float>();
    if (value.is_string())
        return ParseDecimal(value.get<std::string>());
    return std::nullopt;
}

std::optional<bool> TitleDataConvert::ToFlag(const Json &value) {
    if (value.is_boolean())
        return value.get<bool>();
    if (!value.is_string())
        return std::nullopt;
    std::string text = Trim(value.get<std::string>());
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    return std::nullopt;
}

std::string TitleDataConvert::ToText(const Json &value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}
