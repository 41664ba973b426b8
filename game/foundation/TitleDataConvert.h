#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The conversions of title-data member values. Decimal texts are read with "." whatever the
// device's number format. An empty result means the value does not convert and the parse ends.
class TitleDataConvert {
public:
    using Json = nlohmann::ordered_json;

    // 32-bit integers as they are; fractions round half to even; decimal integer texts (blanks
    // around allowed); true 1, false and null 0.
    static std::optional<int> ToInt(const Json &value);
    // A JSON number, or a text holding a decimal number with optional sign, fraction and exponent.
    static std::optional<float> ToFloat(const Json &value);
    // "true" or "false" in any letter case (blanks around allowed), or a JSON boolean.
    static std::optional<bool> ToFlag(const Json &value);
    // The characters of a JSON text, or the JSON writing of any other value.
    static std::string ToText(const Json &value);
    // A decimal number text, as the version announced by the title data is written.
    static std::optional<float> ParseDecimal(const std::string &text);
};
