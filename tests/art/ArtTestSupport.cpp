/*
 * Runs the artgen program through the shell and reads back what it left on disk, so that tests
 * judge real files and exit codes. RunArtgen sends the error output to a file of its own, which
 * ReadFile turns into a string before the file is removed. Both folder listings are sorted,
 * because directory iteration has no fixed order and tests compare the lists directly.
 */
#include "ArtTestSupport.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace ArtTest
{
namespace
{
std::string Quote(const std::string& text)
{
    // A quote inside the text closes the string, adds an escaped quote and opens it again: it's
    // becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
} // namespace

Rgba ReadRgba(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw std::runtime_error("cannot read PNG '" + path + "'");
    image.format = PNG_FORMAT_RGBA;
    Rgba result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks libpng for tightly packed rows, which is the layout Rgba::At indexes.
    if (!png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr))
        throw std::runtime_error("cannot decode PNG '" + path + "'");
    return result;
}

int RunArtgen(const std::vector<std::string>& args, std::string* errors)
{
    static std::atomic<int> runs{0};
    // The process id keeps test processes apart and the atomic counter keeps threads apart, so
    // runs side by side do not mix their messages.
    const std::string errorFile =
        std::string(QUARRIX_TEST_HOME) + "/artgen-stderr-" + std::to_string(getpid()) + "-" + std::to_string(runs++);
    std::string command = Quote(QUARRIX_ARTGEN) + " --fonts " + Quote(QUARRIX_FONT_DIR);
    for (const std::string& arg : args)
        command += " " + Quote(arg);
    command += " 2>" + Quote(errorFile);
    const int status = std::system(command.c_str());
    if (errors)
        *errors = ReadFile(errorFile);
    std::remove(errorFile.c_str());
    // -1 lies outside the exit codes 0 to 255 and means that the shell did not end normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Descriptions()
{
    std::vector<std::string> paths;
    for (const fs::directory_entry& entry : fs::directory_iterator(QUARRIX_ART_DESCRIPTIONS_DIR))
        if (entry.path().extension() == ".xml")
            paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::vector<std::string> FilesBelow(const std::string& folder)
{
    std::vector<std::string> names;
    // A folder that does not exist gives an empty list, where the iterator alone would throw.
    if (fs::exists(folder))
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                names.push_back(fs::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace ArtTest
