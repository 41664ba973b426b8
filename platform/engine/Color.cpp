/*
 * Reads a rich-text colour, taking text after '#' as hex digits and anything else as a name in any
 * letter case; out is written only on success, so a caller's default survives a failure.
 */
#include "Color.h"

#include <cctype>
#include <map>

bool Color::TryParseHtmlString(const std::string &text, Color &out) {
    // The name green is the half-bright HTML one; full green() answers to lime.
    static const std::map<std::string, Color> names = {
        {"white", white()}, {"black", black()},           {"red", red()},         {"green", {0, 0.5f, 0, 1}},
        {"blue", blue()},   {"yellow", yellow()},         {"grey", gray()},       {"gray", gray()},
        {"lime", green()},  {"orange", {1, 0.65f, 0, 1}}, {"cyan", {0, 1, 1, 1}}, {"magenta", {1, 0, 1, 1}}};
    if (text.empty())
        return false;
    if (text[0] != '#') {
        std::string lower;
        for (char c : text)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto it = names.find(lower);
        if (it == names.end())
            return false;
        out = it->second;
        return true;
    }
    std::string hex = text.substr(1);
    if (hex.size() != 6 && hex.size() != 8 && hex.size() != 3 && hex.size() != 4)
        return false;
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    // Short forms double each digit: f80 becomes ff8800, so one path below serves all four
    // lengths.
    if (hex.size() <= 4) {
        std::string wide;
        for (char c : hex)
            wide += std::string(2, c);
        hex = wide;
    }
    auto channel = [&](size_t i) { return std::stoi(hex.substr(i, 2), nullptr, 16) / 255.0f; };
    out = {channel(0), channel(2), channel(4), hex.size() == 8 ? channel(6) : 1.0f};
    return true;
}
