#pragma once
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

// A wrong, missing or unreadable argument. The call is answered with an InvalidRequest error and
// nothing it wrote is kept.
class FunctionArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The argument record of a server-side function call. Clients send numbers and numeric texts alike
// ("Durability": 2 or "2"), so every reader accepts both.
class FunctionArgs {
public:
    // Takes an object, or null for a call without arguments; anything else is an argument error.
    explicit FunctionArgs(nlohmann::json record);

    bool Has(const std::string &name) const;

    // A 32-bit integer: a JSON integer, a number without a fraction, or a decimal text (blanks around it
    // allowed).
    int Int(const std::string &name) const;
    int Int(const std::string &name, int fallback) const;
    // Any finite number, or a text holding one ("." as the decimal separator).
    double Number(const std::string &name) const;
    // A text; a number is taken as its decimal text.
    std::string Text(const std::string &name) const;
    std::string Text(const std::string &name, const std::string &fallback) const;

    const nlohmann::json &Record() const { return record; }

private:
    const nlohmann::json &Required(const std::string &name) const;
    nlohmann::json record;
};
