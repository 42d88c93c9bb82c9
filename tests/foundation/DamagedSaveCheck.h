#pragma once

#include <string>

#include <gtest/gtest.h>

// What a load said of a damaged save: the file named on one line (beside the
// lines that name its kept copy), with the reason and the kept copy's name.
inline ::testing::AssertionResult NamesTheDamagedFileOnce(const std::string& said, const std::string& file,
                                                          const std::string& reason)
{
    size_t lines = 0;
    for (size_t at = said.find(file); at != std::string::npos; at = said.find(file, at + 1))
        lines += said.compare(at + file.size(), 5, ".bak'") != 0;
    if (lines != 1)
        return ::testing::AssertionFailure() << lines << " lines name '" << file << "' in: " << said;
    if (said.find(reason) == std::string::npos)
        return ::testing::AssertionFailure() << "no reason \"" << reason << "\" in: " << said;
    if (said.find("'" + file + ".bak'") == std::string::npos)
        return ::testing::AssertionFailure() << "no kept copy '" << file << ".bak' in: " << said;
    return ::testing::AssertionSuccess();
}
