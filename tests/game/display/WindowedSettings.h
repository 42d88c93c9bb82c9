#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>

// Settings that open the game windowed, unless the folder already holds some:
// the tests and benchmarks read and measure the picture at the game's own
// size, which a first start's full screen would letter-box for the display.
inline void UseWindowedSettings()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (!config)
        return;
    const std::filesystem::path file = std::filesystem::path(config) / "quarrix" / "preferences.xml";
    std::error_code error;
    if (std::filesystem::exists(file, error))
        return;
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<preferences>\n"
                           "\t<string id=\"fullscreen\" value=\"#bool_false#\" />\n</preferences>\n";
}
