#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "sprite/display/DisplayFixture.h"
#include "support/TestSupport.h"

// The picture in the test output, a copy kept among the build's test
// artefacts (in the given subfolder, when one is given) where a reviewer
// looks for the end-to-end screenshots.
inline void KeepShot(const Shot& shot, const std::string& name, bool opaque = false, const std::string& folder = "")
{
    namespace fs = std::filesystem;
    const std::string saved = shot.Save(name, opaque);
    fs::path kept = fs::path(TestSupport::BinaryDir()) / "tests/artefacts";
    if (!folder.empty())
        kept /= folder;
    std::error_code error;
    fs::create_directories(kept, error);
    if (!error)
        TestSupport::WriteInPlace((kept / (name + ".png")).string(), [&](const std::string& temporary) {
            return fs::copy_file(saved, temporary, fs::copy_options::overwrite_existing, error);
        });
    EXPECT_FALSE(error) << "keeping " << saved << ": " << error.message();
}
