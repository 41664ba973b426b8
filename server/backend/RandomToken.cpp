/*
 * Draws words from one shared random_device and spells each byte as two hex digits, high digit
 * first.
 */
#include "RandomToken.h"

#include <mutex>
#include <random>

std::string RandomToken(size_t bytes) {
    static std::mutex mutex;
    static std::random_device source;
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes * 2);
    std::lock_guard lock(mutex);
    for (size_t i = 0; i < bytes; i += 4) {
        unsigned int word = source();
        // The second bound cuts the last word short: 6 bytes take two words and give 12 digits.
        for (size_t j = 0; j < 4 && i + j < bytes; ++j, word >>= 8) {
            text.push_back(digits[(word >> 4) & 0xF]);
            text.push_back(digits[word & 0xF]);
        }
    }
    return text;
}
