/*
 * Turns single JSON values and raw texts into ints, floats, flags and log excerpts without
 * throwing on a value of the wrong kind. The number and flag readers trim blanks and accept a text
 * only if all of it converts. The Excerpt() overloads share Shorten(), and the one for JSON values
 * first writes them with Write(), which stops early on large input. NestingDepth() works on raw
 * text, so it can run before any parsing.
 */
#include "game/foundation/TitleDataConvert.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {
std::string Trim(const std::string &text) {
    size_t begin = 0, end = text.size();
    // The cast matters: isspace() is undefined for a negative char, which bytes above 127 can be.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

std::optional<int> FromDouble(double d) {
    if (!std::isfinite(d))
        return std::nullopt;
    // 2.5 gives 2 and 3.5 gives 4. The range is tested after rounding, because casting a double
    // that int cannot hold is undefined.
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
        // from_chars takes no leading plus, so "+5" is read as "5"; "+-5" keeps its plus and
        // fails.
        if (end - begin > 1 && *begin == '+' && begin[1] != '-')
            ++begin;
        int out = 0;
        auto [ptr, ec] = std::from_chars(begin, end, out);
        // The whole text must be used up: "12a" and "1.5" fail here, although the JSON number 1.5
        // converts to 2. An empty text fails too, while null gives 0.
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

// Stricter than ToInt(): booleans and null do not convert.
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
    return value.is_string() ? value.get<std::string>() : Write(value);
}

// Walks the tree depth first with one stack entry for each open object or array. The entries point
// into value. When the limit ends the walk early, the open brackets stay unclosed.
std::string TitleDataConvert::Write(const Json &value, size_t limit) {
    std::string out;
    // A scalar's own writing never recurses; replacing bad UTF-8 keeps a log line from throwing.
    auto scalar = [&out](const Json &v) { out += v.dump(-1, ' ', false, Json::error_handler_t::replace); };
    struct Open {
        const Json *node;
        Json::const_iterator next;
        bool first;
    };
    std::vector<Open> stack;
    auto enter = [&](const Json &v) {
        if (v.is_object() || v.is_array()) {
            out += v.is_object() ? '{' : '[';
            stack.push_back({&v, v.cbegin(), true});
        } else {
            scalar(v);
        }
    };
    enter(value);
    while (!stack.empty() && out.size() < limit) {
        Open &top = stack.back();
        if (top.next == top.node->cend()) {
            out += top.node->is_object() ? '}' : ']';
            stack.pop_back();
            continue;
        }
        if (!top.first)
            out += ',';
        top.first = false;
        if (top.node->is_object()) {
            // Wrapping the key in a Json value gets it quoted and escaped like any other text.
            scalar(Json(top.next.key()));
            out += ':';
        }
        const Json &child = *top.next;
        ++top.next; // before enter(), which may move the stack
        enter(child);
    }
    // One long scalar can overshoot the limit, since the loop tests the size only between steps.
    if (out.size() > limit)
        out.resize(limit);
    return out;
}

namespace {
// Cuts text to at most length bytes without splitting a UTF-8 character, marking the cut.
std::string Shorten(std::string text, size_t length) {
    if (text.size() <= length)
        return text;
    // Steps back over continuation bytes (10xxxxxx): if a two-byte character fills bytes 119 and
    // 120, a cut at 120 moves to 119 and drops it whole. The dots come on top of length.
    size_t cut = length;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.resize(cut);
    return text + "...";
}
} // namespace

std::string TitleDataConvert::Excerpt(const Json &value) {
    // The one extra byte tells a text of exactly 120 bytes from a longer one and lets Shorten()
    // see whether the cut splits a character.
    return Shorten(Write(value, ExcerptLength + 1), ExcerptLength);
}

std::string TitleDataConvert::Excerpt(const std::string &text) {
    return Shorten(text, ExcerptLength);
}

// Brackets inside quoted texts do not count: {"a":[1,"[["]} gives 2. The kinds of brackets are not
// matched against each other, and a surplus closing one is ignored so that the unsigned depth
// cannot wrap.
size_t TitleDataConvert::NestingDepth(const std::string &text) {
    size_t depth = 0, deepest = 0;
    bool inText = false, escaped = false;
    for (char c : text) {
        if (inText) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}
