#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#include "io/Cipher.h"
#include "support/TestSupport.h"

// Test zips are made at test time with Info-ZIP's zip.
namespace FileFixture
{
inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string Scrambled(std::string bytes)
{
    TZ2::Cipher(reinterpret_cast<unsigned char*>(&bytes[0]), 0, static_cast<int64_t>(bytes.size()));
    return bytes;
}

// Adds the files (paths relative to folder) to the archive; stored when level is 0.
inline bool Zip(const std::string& folder, const std::string& archive, const std::string& files, int level)
{
    std::string command = "cd '" + folder + "' && zip -q -X -" + std::to_string(level) + " '" + archive + "' " + files;
    return std::system(command.c_str()) == 0;
}

const std::string kStoredText = "stored entry text";
// Repetitive, so that zip really deflates it.
inline std::string DeflatedText()
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "deflated line " + std::to_string(i % 7) + "\n";
    return text;
}
const std::string kScrambledEntryText = "<root><Integer id=\"n\">6</Integer></root>";

// An archive holding "data/Stored.txt" (stored), "data/Deflated.TXT" (deflated)
// and "data/secret.xml.!" (scrambled, deflated). Returns its path.
inline std::string MakeTestArchive(const std::string& scratchName)
{
    std::string folder = TestSupport::MakeScratchDir(scratchName);
    std::string content = folder + "/content";
    std::system(("mkdir -p '" + content + "/data'").c_str());
    WriteBytes(content + "/data/Stored.txt", kStoredText);
    WriteBytes(content + "/data/Deflated.TXT", DeflatedText());
    WriteBytes(content + "/data/secret.xml.!", Scrambled(kScrambledEntryText));
    std::string archive = folder + "/test.zip";
    if (!Zip(content, archive, "data/Stored.txt", 0) || !Zip(content, archive, "data/Deflated.TXT data/secret.xml.!", 9))
        return std::string();
    return archive;
}
} // namespace FileFixture
