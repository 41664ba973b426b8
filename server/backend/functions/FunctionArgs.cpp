/*
 * Gives server functions typed access to the JSON arguments of a call. The constructor makes sure
 * the record is an object, Required finds a value or throws, and the typed readers convert it,
 * also accepting numbers sent as text. A value that does not fit ends in FunctionArgumentError and
 * is never rounded or cut to fit.
 */
#include "FunctionArgs.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {
std::string Trimmed(const std::string &text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The whole text must be one number: " +12 " gives 12, while "12.5" stops at the point and gives
// nothing. from_chars accepts neither leading blanks nor a plus sign, hence the trimming and the
// skip.
std::optional<int> ParseInt(const std::string &text) {
    std::string trimmed = Trimmed(text);
    const char *begin = trimmed.data();
    const char *end = begin + trimmed.size();
    if (begin != end && *begin == '+')
        ++begin;
    int value = 0;
    auto [ptr, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || ptr != end || begin == end)
        return std::nullopt;
    return value;
}

std::optional<double> ParseNumber(const std::string &text) {
    std::string trimmed = Trimmed(text);
    const char *begin = trimmed.data();
    const char *end = begin + trimmed.size();
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0;
    auto [ptr, error] = std::from_chars(begin, end, value);
    // from_chars also reads "inf" and "nan", which the isfinite test turns away.
    if (error != std::errc() || ptr != end || begin == end || !std::isfinite(value))
        return std::nullopt;
    return value;
}
} // namespace

// The parameter hides the member of the same name, so the body needs this-> to reach the stored
// record. A null record becomes an empty object, which lets a call without arguments work.
FunctionArgs::FunctionArgs(nlohmann::json record) : record(std::move(record)) {
    if (this->record.is_null())
        this->record = nlohmann::json::object();
    if (!this->record.is_object())
        throw FunctionArgumentError("the argument record must be a JSON object");
}

bool FunctionArgs::Has(const std::string &name) const {
    return record.contains(name);
}

// The reference points into the stored record and is good only as long as this object lives.
const nlohmann::json &FunctionArgs::Required(const std::string &name) const {
    auto found = record.find(name);
    if (found == record.end())
        throw FunctionArgumentError("missing argument '" + name + "'");
    return *found;
}

int FunctionArgs::Int(const std::string &name) const {
    const nlohmann::json &value = Required(name);
    if (value.is_number_integer()) {
        // Unsigned values are compared as unsigned, because one above the int64_t range would turn
        // negative when read as signed and could pass as a small number.
        if (value.is_number_unsigned() ? value.get<uint64_t>() <= INT32_MAX
                                       : value.get<int64_t>() >= INT32_MIN && value.get<int64_t>() <= INT32_MAX)
            return static_cast<int>(value.get<int64_t>());
    } else if (value.is_number_float()) {
        double number = value.get<double>();
        // 3.0 is taken as 3 and 3.5 is refused. The range is tested before the cast, which is
        // undefined for a double outside int.
        if (number == std::floor(number) && number >= INT32_MIN && number <= INT32_MAX)
            return static_cast<int>(number);
    } else if (value.is_string()) {
        if (std::optional<int> parsed = ParseInt(value.get<std::string>()))
            return *parsed;
    }
    throw FunctionArgumentError("argument '" + name + "' is not a 32-bit integer");
}

// The fallback covers only an absent argument; one that is present but malformed, or null, still
// throws.
int FunctionArgs::Int(const std::string &name, int fallback) const {
    return Has(name) ? Int(name) : fallback;
}

double FunctionArgs::Number(const std::string &name) const {
    const nlohmann::json &value = Required(name);
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        if (std::optional<double> parsed = ParseNumber(value.get<std::string>()))
            return *parsed;
    throw FunctionArgumentError("argument '" + name + "' is not a number");
}

std::string FunctionArgs::Text(const std::string &name) const {
    const nlohmann::json &value = Required(name);
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number())
        return value.dump();
    throw FunctionArgumentError("argument '" + name + "' is not a text");
}

std::string FunctionArgs::Text(const std::string &name, const std::string &fallback) const {
    return Has(name) ? Text(name) : fallback;
}
