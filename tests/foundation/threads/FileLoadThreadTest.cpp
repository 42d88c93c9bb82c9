/*
 * Runs two threads at once over something they share, the one data archive or the XML parser's
 * white-space switch, and checks each result against a known text. The worker and the main thread
 * run the same lambda and count mismatches in an atomic, which is read only after the join.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "../FileArchiveFixture.h"
#include "framework/Application.h"
#include "io/FileArchive.h"
#include "io/PropertyStore.h"
#include "io/PropertyValue.h"

using namespace TZ2;
using namespace FileFixture;

// The loader thread and the main thread read entries of the one data archive at once.
TEST(FileLoadThreads, TwoThreadsLoadFromOneArchive)
{
    std::string archivePath = MakeTestArchive("FileLoadThreads");
    ASSERT_FALSE(archivePath.empty());
    g_App = std::make_shared<Application>("properties/application.xml");
    // LoadFile is called without an object and is handed no archive, so the archive must be in
    // place on g_App before the threads start.
    g_App->m_FileArchive = std::make_shared<FileArchive>(archivePath, ARCHIVETYPE_ZIP);

    std::atomic<int> failures{0};
    auto load = [&failures](const char* name, int flags, const std::string& expected) {
        for (int i = 0; i < 200; ++i)
        {
            MemoryBuffer_t<unsigned char> buffer;
            if (!FileArchive::LoadFile(name, buffer, flags) ||
                std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize()) != expected)
                ++failures;
        }
    };
    std::thread loader(load, "data/deflated.txt", 2, DeflatedText());
    load("data/secret.xml", 6, kScrambledEntryText);
    loader.join();
    EXPECT_EQ(failures.load(), 0);
    // Takes the application and its archive away again, so later tests do not find them.
    g_App.reset();
}

// The parser's white-space mode is one process-wide switch; each parse keeps its store's mode.
TEST(FileLoadThreads, ParsesOnTwoThreadsKeepTheirWhiteSpaceModes)
{
    // Long enough that the two parses overlap.
    std::string xml = "<root>";
    for (int i = 0; i < 100; ++i)
        xml += "<String id=\"s" + std::to_string(i) + "\">a   b\n c</String>";
    xml += "</root>";
    std::atomic<int> failures{0};
    auto parse = [&failures, &xml](bool condense, const std::string& expected) {
        for (int i = 0; i < 100; ++i)
        {
            PropertyStore store;
            store.SetCondenseWhiteSpace(condense);
            if (!store.ParseFromBuffer(xml.c_str()))
                ++failures;
            for (int k = 0; k < 100; ++k)
                if (store.GetValue("s" + std::to_string(k))->GetValueText() != expected)
                    ++failures;
        }
    };
    // Each thread expects what its own mode gives: the text as written, or each run of white space
    // as one blank. A mode leaking across would fail one of them.
    std::thread other(parse, false, "a   b\n c");
    parse(true, "a b c");
    other.join();
    EXPECT_EQ(failures.load(), 0);
}
