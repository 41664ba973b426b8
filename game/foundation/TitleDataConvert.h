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

    // The start of a value's JSON writing, or of a raw text, for a log line: at most ExcerptLength
    // characters, with "..." when it was cut. Title data come from the server, so neither the length
    // of a log line nor the depth of the writing may follow them.
    static constexpr size_t ExcerptLength = 120;
    static std::string Excerpt(const Json &value);
    static std::string Excerpt(const std::string &text);
    // The compact JSON writing of a value, stopped once it holds limit characters. It keeps its own
    // stack instead of recursing, so any nesting depth is safe.
    static std::string Write(const Json &value, size_t limit = std::string::npos);
    // How deeply a JSON text nests its arrays and objects, counted without parsing it.
    static size_t NestingDepth(const std::string &text);
};
