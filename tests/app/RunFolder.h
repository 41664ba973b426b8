#pragma once
// For tests that start the programs: a new temporary folder for each test's data folders and logs, kept
// when the test fails so that the logs can be read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace apptest {

inline std::string ReadFile(const std::filesystem::path &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RunFolderTest : public ::testing::Test {
protected:
    explicit RunFolderTest(std::string prefix) : prefix(std::move(prefix)) {}
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure())
            std::filesystem::remove_all(dir, ec);
        else
            std::cerr << "logs kept in " << dir << "\n";
    }
    std::filesystem::path dir;

private:
    std::string prefix;
};

} // namespace apptest
