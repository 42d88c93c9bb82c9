#pragma once

#include <array>
#include <cstdio>
#include <string>

// What a shell command prints, or nothing when it fails.
inline std::string Capture(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    std::array<char, 256> buffer;
    while (fgets(buffer.data(), buffer.size(), pipe))
        output += buffer.data();
    return pclose(pipe) == 0 ? output : std::string();
}
