#pragma once
#include <cstddef>
#include <string>

// Upper-case hex text of `bytes` bytes from the system's random source. Thread-safe.
std::string RandomToken(size_t bytes);
