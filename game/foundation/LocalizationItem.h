#pragma once
#include <string>

// One entry of a localisation file.
struct LocalizationItem {
    std::string key;
    std::string value;
};
