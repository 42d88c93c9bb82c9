#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "foundation/DamagedSaveCheck.h"
#include "io/FileUtils.h"
#include "io/SaveFolderLock.h"
#include "support/TestSupport.h"

using namespace TZ2;

// Two holders stand for two copies of the game: descriptors of one process
// lock each other out as those of two processes do.
TEST(SaveFolderLock, ASecondHolderFindsTheSavesInUseUntilTheFirstLetsGo)
{
    const std::string folder = TestSupport::MakeScratchDir("SaveFolderLockInUse");
    SaveFolderLock first;
    SaveFolderLock second;
    ASSERT_EQ(first.Take(folder), SaveFolderLock::LOCK_TAKEN);
    EXPECT_EQ(first.Take(folder), SaveFolderLock::LOCK_TAKEN) << "taken again by its holder";
    EXPECT_EQ(second.Take(folder), SaveFolderLock::LOCK_IN_USE);
    EXPECT_FALSE(second.IsHeld());
    first.Release();
    EXPECT_EQ(second.Take(folder), SaveFolderLock::LOCK_TAKEN);
    EXPECT_TRUE(PathExists(folder + "/" + SaveFolderLock::FILE_NAME));
    {
        SaveFolderLock scoped;
        EXPECT_EQ(scoped.Take(folder), SaveFolderLock::LOCK_IN_USE);
    }
    second.Release();
    {
        SaveFolderLock scoped;
        EXPECT_EQ(scoped.Take(folder), SaveFolderLock::LOCK_TAKEN);
    }
    EXPECT_EQ(first.Take(folder), SaveFolderLock::LOCK_TAKEN) << "a holder that went lets go";
}

// Where the game may not write, its saves fail and say so, and a folder that
// could not be made has been named: the lock says nothing more of them. A lock
// file already there still locks, and anything else that keeps the lock away
// is named.
TEST(SaveFolderLock, WhereNoLockCanBeHadTheReasonIsGivenUnlessTheFolderIsNamedElsewhere)
{
    const std::string root = TestSupport::MakeScratchDir("SaveFolderLockUnavailable");
    struct Case
    {
        const char* what;
        const char* folder;
        bool lockFileThere;
        bool lockFileIsFolder;
        SaveFolderLock::eResult result;
        const char* reason;
    } cases[] = {
        {"a folder that may not be written", "readonly", false, false, SaveFolderLock::LOCK_UNAVAILABLE, ""},
        {"a read-only lock file in it", "readonly-kept", true, false, SaveFolderLock::LOCK_TAKEN, ""},
        {"a folder in the lock file's place", "taken", false, true, SaveFolderLock::LOCK_UNAVAILABLE, "Is a directory"},
        {"no folder", "missing", false, false, SaveFolderLock::LOCK_UNAVAILABLE, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string folder = root + "/" + c.folder;
        if (std::string(c.folder) != "missing")
        {
            ASSERT_TRUE(CreatePath(folder));
        }
        if (c.lockFileThere)
        {
            TestSupport::WriteBytes(folder + "/" + SaveFolderLock::FILE_NAME, "");
            chmod((folder + "/" + SaveFolderLock::FILE_NAME).c_str(), 0444);
        }
        if (c.lockFileIsFolder)
        {
            ASSERT_TRUE(CreatePath(folder + "/" + SaveFolderLock::FILE_NAME));
        }
        if (std::string(c.folder).rfind("readonly", 0) == 0)
            chmod(folder.c_str(), 0555);
        std::string reason = "unset";
        SaveFolderLock lock;
        {
            FilePermissionsHold hold;
            EXPECT_EQ(lock.Take(folder, &reason), c.result);
        }
        if (c.result != SaveFolderLock::LOCK_TAKEN)
        {
            EXPECT_EQ(reason, c.reason);
        }
        EXPECT_EQ(lock.IsHeld(), c.result == SaveFolderLock::LOCK_TAKEN);
        chmod(folder.c_str(), 0755);
    }
}
