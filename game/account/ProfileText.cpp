/*
 * Strict parsers that give an empty optional instead of a partial or default value. The three
 * number readers share one template, so they refuse the same kinds of input.
 */
#include "game/account/ProfileText.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {
// from_chars takes no leading blanks and no '+', and ignores the locale. The end check refuses
// trailing characters: "12" gives 12, "12a" gives nothing. For int, "2147483648" is out of range
// and gives nothing too.
template <class T> std::optional<T> Whole(const std::string &text) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}
} // namespace

std::optional<int> ProfileText::Int(const std::string &text) {
    return Whole<int>(text);
}

std::optional<long long> ProfileText::Long(const std::string &text) {
    return Whole<long long>(text);
}

std::optional<double> ProfileText::Decimal(const std::string &text) {
    return Whole<double>(text);
}

std::optional<bool> ProfileText::ParsedFlag(const std::string &text) {
    std::string lower = text;
    // The unsigned char parameter matters: tolower is undefined for negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "true")
        return true;
    if (lower == "false")
        return false;
    return std::nullopt;
}

std::vector<std::string> ProfileText::Split(const std::string &text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        parts.push_back(text.substr(start, comma - start));
    // The rest after the last comma is always added, so the result has at least one part: "1,0,"
    // gives "1", "0" and an empty part, and an empty text gives one empty part.
    parts.push_back(text.substr(start));
    return parts;
}
