// scramble <file>            writes <file>.! scrambled with the engine's Cipher
// scramble --restore <file>  writes <file> back from <file>.! (the name may be given with or without ".!")
//
// For authoring scrambled stores and test fixtures. Scrambling hides text from
// casual reading only; never put a secret into a scrambled file.
#include <cstdio>
#include <string>

#include "io/Cipher.h"
#include "io/FileUtils.h"

namespace
{
bool ReadWhole(const std::string& path, std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.append(chunk, got);
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

int Usage()
{
    std::fprintf(stderr, "usage: scramble <file>\n       scramble --restore <file>\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    bool restore = false;
    std::string name;
    for (int i = 1; i < argc; ++i)
    {
        std::string argument = argv[i];
        if (argument == "--restore")
            restore = true;
        else if (name.empty())
            name = argument;
        else
            return Usage();
    }
    if (name.empty())
        return Usage();

    std::string source = name;
    std::string target = name + ".!";
    if (restore)
    {
        bool suffixed = name.size() > 2 && name.compare(name.size() - 2, 2, ".!") == 0;
        source = suffixed ? name : name + ".!";
        target = source.substr(0, source.size() - 2);
    }

    std::string bytes;
    if (!ReadWhole(source, bytes))
    {
        std::fprintf(stderr, "scramble: cannot read '%s'\n", source.c_str());
        return 1;
    }
    TZ2::Cipher(reinterpret_cast<unsigned char*>(&bytes[0]), 0, static_cast<int64_t>(bytes.size()));
    if (!TZ2::WriteFileAtomically(target, bytes.data(), bytes.size()))
        return 1;
    return 0;
}
