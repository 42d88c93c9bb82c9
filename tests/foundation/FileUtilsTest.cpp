/*
 * Exercises the file helpers on real files in scratch folders: making and removing folders, atomic
 * saves, copies, and the places named by environment variables. The save tests install hooks for
 * the length of a scope; these log the sync and the rename into a shared list and can make the
 * sync fail on demand. Failures are judged by the returned value, by the text caught from stderr
 * and by what is left on disk. Umask, environment, folder modes and working folder are changed for
 * the process and put back, so these tests must not share a process with others running at the
 * same time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FileArchiveFixture.h"
#include "foundation/DamagedSaveCheck.h"
#include "io/FileUtils.h"

using namespace TZ2;
using namespace FileFixture;

namespace
{
// The steps of a save as the hooks see them.
std::vector<std::string> g_Steps;
// Zero lets RecordSync do a real fsync; any other value makes it fail. RecordedSaves sets it anew
// for its scope.
int g_SyncResult = 0;

// The step is logged before the outcome is chosen, so a failing sync still shows in g_Steps.
int RecordSync(int fd)
{
    g_Steps.push_back("sync");
    if (g_SyncResult == 0)
        return fsync(fd);
    // A failed save prints the system's reason, so errno has to be set along with the -1; EIO
    // gives the "Input/output error" expected further down.
    errno = EIO;
    return -1;
}

// The path is ignored: what counts is when the call comes, seen from its place after "sync" in
// g_Steps.
void RecordRename(const std::string&) { g_Steps.push_back("rename"); }

// Records the steps of the saves made while it lives.
struct RecordedSaves
{
    // The steps are cleared and the result is set before the hooks go in, so the first save
    // already sees a fresh state.
    explicit RecordedSaves(int syncResult = 0)
    {
        g_Steps.clear();
        g_SyncResult = syncResult;
        FileTestHooks::SetSyncFunction(&RecordSync);
        FileTestHooks::SetBeforeRenameHook(&RecordRename);
    }
    // Taking the hooks out here covers an ASSERT that leaves the scope early. The hooks are shared
    // by the process, so two of these must not overlap: the first to end would unhook the other.
    ~RecordedSaves()
    {
        FileTestHooks::SetSyncFunction(nullptr);
        FileTestHooks::SetBeforeRenameHook(nullptr);
    }
};

// The mask can be read only by setting it, so it is zero for a moment and then put back. A file
// made by another thread in between would get too wide a mode.
mode_t CurrentUmask()
{
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// Keeps the nine permission bits and drops the file type, so the result compares directly with
// values such as 0644.
mode_t ModeOf(const std::string& path)
{
    struct stat info;
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}
} // namespace

TEST(FileUtils, CreatePathMakesPrivateFoldersWithParents)
{
    std::string folder = TestSupport::MakeScratchDir("CreatePath");
    EXPECT_TRUE(CreatePath(folder + "/a/b/c"));
    EXPECT_TRUE(PathExists(folder + "/a/b/c"));
    // The umask is taken off the wanted mode: 022 leaves 0750 as it is, 077 makes it 0700. The
    // parent made on the way must have the same mode as the last folder.
    EXPECT_EQ(ModeOf(folder + "/a"), 0750 & ~CurrentUmask());
    EXPECT_EQ(ModeOf(folder + "/a/b/c"), 0750 & ~CurrentUmask());
    // A folder that already exists counts as success, so callers need not look first.
    EXPECT_TRUE(CreatePath(folder + "/a/b/c"));
}

TEST(FileUtils, RemoveDirNeverFollowsLinksOutOfTheFolder)
{
    std::string folder = TestSupport::MakeScratchDir("RemoveDir");
    ASSERT_TRUE(CreatePath(folder + "/doomed/inner"));
    ASSERT_TRUE(CreatePath(folder + "/outside"));
    WriteBytes(folder + "/doomed/inner/file.txt", "x");
    WriteBytes(folder + "/outside/keep.txt", "keep");
    // This link lies inside the tree to be removed. A recursive delete that followed it would
    // empty "outside" and take keep.txt with it.
    ASSERT_EQ(symlink((folder + "/outside").c_str(), (folder + "/doomed/link").c_str()), 0);
    ASSERT_EQ(symlink((folder + "/outside").c_str(), (folder + "/toplink").c_str()), 0);

    EXPECT_TRUE(RemoveDir(folder + "/doomed"));
    EXPECT_FALSE(PathExists(folder + "/doomed"));
    // A link given itself goes as a link.
    EXPECT_TRUE(DeleteFile(folder + "/toplink"));
    // Checked after both removals, so it covers the link met within the tree and the one deleted
    // by its own name.
    EXPECT_EQ(ReadBytes(folder + "/outside/keep.txt"), "keep");

    // These are empty, the root, or end in a dot component. "some/.." for one means the folder
    // that holds "some", so accepting it would delete far more than the name suggests.
    for (const char* refused : {"", ".", "..", "/", "//", "some/..", "some/./"})
        EXPECT_FALSE(RemoveDir(refused)) << "'" << refused << "'";
}

TEST(FileUtils, WriteFileAtomicallyReplacesTheFileWithMode0644)
{
    std::string folder = TestSupport::MakeScratchDir("AtomicWrite");
    std::string path = folder + "/save.xml";
    WriteBytes(path, "old");
    {
        RecordedSaves saves;
        ASSERT_TRUE(WriteFileAtomically(path, "new content", 11));
        // Were the rename first, a crash just after it could leave the final name on a file whose
        // content never reached the disk, with the old file already gone.
        EXPECT_EQ(g_Steps, (std::vector<std::string>{"sync", "rename"})) << "on disk before it takes the name";
    }
    EXPECT_EQ(ReadBytes(path), "new content");
    EXPECT_EQ(ModeOf(path), 0644 & ~CurrentUmask());
    // In spite of its name the call must leave the mode at 0644 less the umask; it adds no write
    // permission for group or others.
    EXPECT_TRUE(GrantAllFilePermissions(path));
    EXPECT_EQ(ModeOf(path), 0644 & ~CurrentUmask());

    TZVector<std::string> names;
    GetFilenamesInDirectory(folder, names);
    // An ASSERT, because names[0] is read next and an empty list has no such element.
    ASSERT_EQ(names.size(), 1) << "no temporary file is left";
    EXPECT_EQ(names[0], "save.xml");

    // A save does not make the missing parent folder: it returns false and names the target on
    // stderr.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WriteFileAtomically(folder + "/missing/save.xml", "x", 1));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("missing/save.xml"), std::string::npos);
}

// A save that fails at any step leaves the old file as it was, no temporary
// file beside it, and a line naming the file and the system's reason.
TEST(FileUtils, AFailedSaveLeavesNoTemporaryFile)
{
    struct Case
    {
        const char* what;
        int syncResult;
        // Puts a folder with something in it at the target path, which a file cannot be renamed
        // over.
        bool folderAtTarget;
        const char* reason;
    } cases[] = {
        {"the sync fails", -1, false, "Input/output error"},
        {"the rename fails", 0, true, "Is a directory"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string folder = TestSupport::MakeScratchDir("FailedSave");
        const std::string path = folder + "/save.xml";
        if (c.folderAtTarget)
            ASSERT_TRUE(CreatePath(path + "/inside"));
        else
            WriteBytes(path, "old");
        testing::internal::CaptureStderr();
        {
            // With a sync result of 0 the real fsync runs, so in the second case the rename is
            // what fails.
            RecordedSaves saves(c.syncResult);
            EXPECT_FALSE(WriteFileAtomically(path, "new", 3));
        }
        const std::string said = testing::internal::GetCapturedStderr();
        // The reason must be that of the step that failed. Removing the temporary afterwards may
        // change errno, and that must not show here.
        EXPECT_NE(said.find("'" + path + "' failed: " + c.reason), std::string::npos) << said;
        TZVector<std::string> names;
        GetFilenamesInDirectory(folder, names);
        // In the rename case the one entry is itself a folder, so the listing is expected to hold
        // folders as well as files.
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), std::vector<std::string>{"save.xml"});
        if (c.folderAtTarget)
            EXPECT_TRUE(PathExists(path + "/inside"));
        else
            EXPECT_EQ(ReadBytes(path), "old");
    }
}

// A save that fails is said when it fails; the same file failing again for
// the same reason is not said again, and every failure is counted. A save
// that succeeds, or another reason, makes the next failure news.
TEST(FileUtils, ASaveThatFailsAgainAlikeIsSaidOnceAndCountedEachTime)
{
    const std::string folder = TestSupport::MakeScratchDir("RepeatedFailures");
    const std::string players = folder + "/players.plrs";
    const std::string scores = folder + "/scores.xml";
    // Gives the whole line with its line break; the entries from SaveFailuresSince hold the same
    // text without the break.
    auto saving = [](const std::string& path, const char* reason) {
        return "Saving '" + path + "' failed: " + reason + "\n";
    };
    const char* const denied = "Permission denied";
    // The steps build on each other, so their order matters. What was said is remembered for each
    // file: scores.xml failing in between does not make players.plrs news again, and saving
    // players.plrs does not make scores.xml news again.
    struct Step
    {
        const char* what;
        mode_t folderMode;
        std::string path;
        bool saved;
        std::string said;
    } steps[] = {
        {"the first failure", 0555, players, false, saving(players, denied)},
        {"the same file again", 0555, players, false, ""},
        {"another file of the folder", 0555, scores, false, saving(scores, denied)},
        {"the first file a third time", 0555, players, false, ""},
        {"saved once the folder may be written", 0755, players, true, ""},
        {"failing again after that save", 0555, players, false, saving(players, denied)},
        {"the other file, still failing alike", 0555, scores, false, ""},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        // Mode 0555 takes away the right to create entries, so the save cannot make its temporary
        // in the folder.
        chmod(folder.c_str(), step.folderMode);
        // The count may already hold failures of earlier saves in this process, so the difference
        // is compared and not the total.
        const unsigned before = FailedSaveCount();
        testing::internal::CaptureStderr();
        bool saved;
        {
            FilePermissionsHold hold;
            saved = WriteFileAtomically(step.path, "x", 1);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), step.said);
        EXPECT_EQ(saved, step.saved);
        EXPECT_EQ(FailedSaveCount() - before, step.saved ? 0u : 1u);
        // The earlier count serves as a mark: failures after it are returned even when nothing was
        // printed, as in the second step, where stderr is empty but one failure is listed.
        const std::vector<std::string> failures = SaveFailuresSince(before);
        if (step.saved)
        {
            EXPECT_TRUE(failures.empty());
        }
        else
        {
            ASSERT_EQ(failures.size(), 1u);
            EXPECT_EQ(failures[0] + "\n", saving(step.path, denied));
        }
    }
    // The folder must be writable again, or the path below could not be made in it.
    chmod(folder.c_str(), 0755);

    // Another reason for a file already said is said too.
    ASSERT_TRUE(CreatePath(scores + "/inside"));
    // The last failure of scores.xml was "Permission denied". With a folder now at its path the
    // rename fails instead, and the changed reason makes the line appear.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WriteFileAtomically(scores, "x", 1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), saving(scores, "Is a directory"));
}

// A save killed before its rename leaves its temporary; the next save of the
// same file removes those of processes that no longer run, and nothing else.
TEST(FileUtils, WriteFileAtomicallyClearsStaleTemporariesOfItsOwnFile)
{
    std::string folder = TestSupport::MakeScratchDir("StaleTemporaries");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit skips the exit handlers and buffers copied from the test program, which would
    // otherwise run or be flushed twice.
    if (child == 0)
        _exit(0);
    // Until it is waited for, an ended child stays as a zombie and its number still counts as a
    // process. Only after this does the number stand for one that no longer runs.
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    const std::string self = std::to_string(getpid());
    const std::string parent = std::to_string(getppid());
    const std::vector<std::string> removed = {"save.xml.tmp" + dead + "-1", "save.xml.tmp" + dead + "-35"};
    // A stale name is the target's name, ".tmp", a process number, "-" and a counter. The last row
    // breaks one part at a time: no counter, no process number, a letter in its place, no ".tmp",
    // another name in front.
    const std::vector<std::string> kept = {
        "save.xml.tmp" + self + "-9",      // a save of this process may be under way
        "save.xml.tmp" + parent + "-2",    // a live process may be saving
        "other.xml.tmp" + dead + "-1",     // another file's
        "save.xml.tmp" + dead + "-1.bak",  // not the pattern
        "save.xml.tmp" + dead + "-",       "save.xml.tmp-1", "save.xml.tmpx-1", "save.xml.bak", "xsave.xml.tmp" + dead + "-1",
    };
    for (const std::vector<std::string>* names : {&removed, &kept})
        for (const std::string& name : *names)
            WriteBytes(folder + "/" + name, "left");
    // The name fits the pattern and its process is gone, so being a folder is all that keeps it.
    ASSERT_EQ(mkdir((folder + "/save.xml.tmp" + dead + "-7").c_str(), 0755), 0) << "a folder is never removed";

    ASSERT_TRUE(WriteFileAtomically(folder + "/save.xml", "new", 3));
    for (const std::string& name : removed)
        EXPECT_FALSE(PathExists(folder + "/" + name)) << name;
    for (const std::string& name : kept)
        EXPECT_EQ(ReadBytes(folder + "/" + name), "left") << name;
    EXPECT_TRUE(PathExists(folder + "/save.xml.tmp" + dead + "-7"));
    EXPECT_EQ(ReadBytes(folder + "/save.xml"), "new");
}

TEST(FileUtils, CopyFileAndSizes)
{
    std::string folder = TestSupport::MakeScratchDir("CopyFile");
    // The length is given because the zero byte would end a C string: a copy that treated the
    // content as text would keep 1 byte of the 3.
    WriteBytes(folder + "/a.bin", std::string("a\0b", 3));
    EXPECT_TRUE(CopyFile(folder + "/a.bin", folder + "/b.bin"));
    EXPECT_EQ(ReadBytes(folder + "/b.bin"), std::string("a\0b", 3));
    EXPECT_EQ(GetFileSize(folder + "/b.bin"), 3);
    // A missing file also has size 0, so the size alone cannot tell it from an empty one.
    EXPECT_EQ(GetFileSize(folder + "/none.bin"), 0);
    EXPECT_FALSE(CopyFile(folder + "/none.bin", folder + "/c.bin"));
    // A failed copy must not leave an empty target behind.
    EXPECT_FALSE(PathExists(folder + "/c.bin"));

    TZVector<std::string> found;
    GetFilenamesInDirectory(folder, found);
    std::vector<std::string> names(found.begin(), found.end());
    // The system lists a folder in no fixed order, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.bin", "b.bin"}));
}

// A saved-data folder that cannot be made is named once, with the reason,
// however often the game asks for it.
TEST(FileUtils, ASavedDataFolderThatCannotBeMadeIsNamedOnce)
{
    // The variable must be set when the test starts, as a std::string cannot be built from a null
    // pointer.
    const std::string previous = std::getenv("XDG_DATA_HOME");
    const std::string folder = TestSupport::MakeScratchDir("UnmadeDataFolder");
    WriteBytes(folder + "/file", "x");
    ASSERT_TRUE(CreatePath(folder + "/taken"));
    WriteBytes(folder + "/taken/Quillmoor", "x");
    ASSERT_TRUE(CreatePath(folder + "/locked"));
    // Mode 0500 lets the owner enter and list the folder but not create the game's folder in it.
    chmod((folder + "/locked").c_str(), 0500);
    struct Case
    {
        const char* what;
        std::string dataHome;
        // The path the message must name is the one that is in the way: the data home itself when
        // that is a file, otherwise the game's folder below it.
        std::string failed;
        const char* reason;
    } cases[] = {
        {"a file above it", folder + "/file", folder + "/file", "a file is in its place"},
        {"a file in its place", folder + "/taken", folder + "/taken/Quillmoor", "a file is in its place"},
        {"no permission", folder + "/locked", folder + "/locked/Quillmoor", "Permission denied"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        setenv("XDG_DATA_HOME", c.dataHome.c_str(), 1);
        testing::internal::CaptureStderr();
        {
            // Three calls need the same folder, and the exact comparison below leaves room for one
            // line among them. The next case uses another folder, which is reported afresh.
            FilePermissionsHold hold;
            GetSavedDataPath();
            GetGeneratedFilesPath();
            GetApplicationDataPath();
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, "The folder '" + c.failed + "' for the game's saved data cannot be made: " + c.reason +
                            "; nothing can be loaded from it or saved in it.\n");
    }
    setenv("XDG_DATA_HOME", previous.c_str(), 1);
    EXPECT_FALSE(CreatePath(folder + "/file")) << "a file is no folder";
    // errno is part of the result: it lets a caller tell a file in the way from a missing
    // permission.
    EXPECT_EQ(errno, ENOTDIR);
}

// The data and the config folders share these rules: an absolute setting as
// it stands, less its trailing slashes, else the home folder's default.
TEST(FileUtils, XdgFoldersFallBackToTheHomeFolder)
{
    const std::string home = std::getenv("HOME");
    const char* previous = std::getenv("QUARRIX_TEST_XDG");
    // Trailing slashes are cut but the root survives: "/srv/data//" becomes "/srv/data", while "/"
    // is not cut down to nothing. An empty setting counts as unset.
    const struct
    {
        const char* setting; // null: unset
        std::string folder;
    } cases[] = {
        {"/srv/data", "/srv/data"},
        {"/srv/data//", "/srv/data"},
        {"/", "/"},
        {"relative/data", home + "/.local/share"},
        {"", home + "/.local/share"},
        {nullptr, home + "/.local/share"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.setting ? c.setting : "(unset)");
        if (c.setting)
            setenv("QUARRIX_TEST_XDG", c.setting, 1);
        else
            unsetenv("QUARRIX_TEST_XDG");
        // The default is joined to the home folder as it stands, so it has to begin with a slash.
        EXPECT_EQ(GetXdgFolder("QUARRIX_TEST_XDG", "/.local/share"), c.folder);
    }
    if (previous)
        setenv("QUARRIX_TEST_XDG", previous, 1);
    else
        unsetenv("QUARRIX_TEST_XDG");

    // Without HOME the password database names the home folder.
    EXPECT_EQ(GetHomePath(), home);
    const passwd* entry = getpwuid(getuid());
    ASSERT_TRUE(entry && entry->pw_dir);
    // HOME is set but empty, which must count the same as having none.
    setenv("HOME", "", 1);
    EXPECT_EQ(GetHomePath(), entry->pw_dir);
    EXPECT_EQ(GetXdgFolder("QUARRIX_TEST_XDG", "/.config"), std::string(entry->pw_dir) + "/.config");
    setenv("HOME", home.c_str(), 1);
}

TEST(FileUtils, PlacesFollowTheXdgFolders)
{
    std::string dataHome = std::getenv("XDG_DATA_HOME");
    EXPECT_EQ(GetApplicationDataPath(), dataHome + "/Quillmoor");
    // Nothing in this test makes the folder; asking for its path is expected to have done so.
    EXPECT_TRUE(PathExists(dataHome + "/Quillmoor"));
    EXPECT_EQ(GetDesktopPath(), std::string(std::getenv("HOME")) + "/Desktop");

    // These two tie the test to its place in the build tree and to its program name; moving or
    // renaming the test program breaks them.
    EXPECT_EQ(GetApplicationDirectory(), TestSupport::BinaryDir() + "/tests");
    EXPECT_EQ(GetFileNameOnly(GetApplicationPath()), "foundation_tests");

    std::string before = GetWorkPath();
    std::string folder = TestSupport::MakeScratchDir("WorkPath");
    ASSERT_TRUE(SetWorkPath(folder));
    EXPECT_EQ(GetWorkPath(), folder);
    EXPECT_FALSE(SetWorkPath(folder + "/missing"));
    // The working folder belongs to the whole process; left in the scratch folder, relative paths
    // in later tests would resolve there.
    SetWorkPath(before);
}
