#pragma once
#include <optional>
#include <string>
#include <vector>

// The text encodings of the backend profile: decimal integers, "." decimals, flags and lists.
class ProfileText {
public:
    // A whole decimal 32-bit integer (an optional leading '-'); nothing else.
    static std::optional<int> Int(const std::string &text);
    static std::optional<long long> Long(const std::string &text);
    // A decimal number with "." whatever the locale.
    static std::optional<double> Decimal(const std::string &text);
    // "true" or "false", in any letter case.
    static std::optional<bool> ParsedFlag(const std::string &text);
    // Split at every ",".
    static std::vector<std::string> Split(const std::string &text);
};
