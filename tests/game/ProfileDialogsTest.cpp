// The player selection and the name input on the real player manager in the
// fixture's folders, inside a main menu whose name label they keep current.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/DialogNameInput.h"
#include "dialogs/DialogPlayerSelect.h"
#include "dialogs/DialogYesNo.h"
#include "game/OptionsFixture.h"
#include "io/PropertyStore.h"
#include "resources/ResourceSection.h"
#include "script/LuaVar.h"
#include "main/AvatarSprite.h"
#include "scenes/SceneSelection.h"
#include "sprite/Label.h"
#include "sprite/LabelInput.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// Works the player selection, the name input and the yes/no question inside a menu scene, and
// checks the player manager, the menu's name label and the files on disk after each action. SetUp
// starts the dialogs with this scene, loads the fonts and sounds, then enters it. OpenHere shows a
// dialog, Press and EnterName act on it, and frames run in between so that dialogs can open and
// close. What was saved is read back by a second PlayerManager, so a change that exists only in
// memory does not pass for a stored one.
const char* const MENU = "<SceneSelection id=\"MENU\" width=\"1024\" height=\"768\"><Vector id=\"scenecomponents\">"
                         "<Label name=\"LABEL_PLAYERNAME\" text=\"nobody\" /></Vector></SceneSelection>";

class ProfileDialogsTest : public OptionsFixture
{
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        StartDialogs(MENU);
        // The section is loaded before the scene is entered, so the fonts and sounds are there
        // when a test opens its first dialog.
        LoadFontsAndTick();
        m_Menu = dynamic_cast<SceneSelection*>(Enter("MENU"));
        ASSERT_TRUE(m_Menu);
    }

    // The section "default" with the interface face (a field types only the
    // characters of its font) and the typing sound.
    void LoadFontsAndTick()
    {
        // Here the section is only described. Its files are copied below the fixture's root next,
        // and LoadSection comes last, once they are in place.
        PropertyStore list;
        ASSERT_TRUE(list.ParseFromBuffer("<root><Section id=\"default\" name=\"default\">"
                                         "<Font id=\"ui\" file=\"fonts/ui/font.xml\"/>"
                                         "<Font id=\"title\" file=\"fonts/title/font.xml\"/>"
                                         "<Sound id=\"SOUND_TICK\" file=\"sounds/click.wav\"/>"
                                         "<Sound id=\"SOUND_BUTTON\" file=\"sounds/click.wav\"/></Section></root>"));
        std::filesystem::create_directories(m_Root + "/data/sounds");
        // copy_file has no overwrite option here and throws if the target exists, so the fixture's
        // root must not hold this file yet. The font folders below are copied with overwriting on.
        std::filesystem::copy_file(std::string(QUARRIX_DATA_DIR) + "/sounds/click.wav",
                                   m_Root + "/data/sounds/click.wav");
        std::filesystem::create_directories(m_Root + "/data/fonts");
        for (const char* face : {"ui", "title"})
            std::filesystem::copy(std::string(QUARRIX_DATA_DIR) + "/fonts/" + face, m_Root + "/data/fonts/" + face,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        auto section = std::make_shared<ResourceSection>();
        section->SetProperties(list.GetNode("default").get());
        g_App->m_ResourceManager->AddSection(section);
        LoadSection("default");
        m_Clock->SetSleepsAdvance(false);
    }

    // A click as a player makes it: the script's "onClick" first.
    static void Press(Button* button)
    {
        // ASSERT_TRUE leaves only this helper on a null button; the calling test goes on. That is
        // why tests check their buttons before they press them.
        ASSERT_TRUE(button);
        // The handler is looked up in the button's own Lua table and gets the button as its
        // argument. No mouse event is sent, so the button's place on the screen does not matter.
        button->TryExecuteMethod(button->GetLuaTable().QueryVar("onClick"), button);
    }

    PlayerManager& Players() { return *g_App->m_PlayerManager; }

    // The names keep the manager's order, so comparing the whole list also checks the order of the
    // profiles.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const auto& player : Players().GetPlayers())
            names.push_back(player->GetName());
        return names;
    }

    std::string Current()
    {
        auto player = Players().GetCurrentPlayer();
        // "(none)" stands for no current player, so that a test can expect it like a name.
        return player ? std::string(player->GetName()) : std::string("(none)");
    }

    std::string MenuName()
    {
        // A missing label gives "(no label)", which fails the comparison in the test instead of
        // crashing on a null pointer.
        auto* label = dynamic_cast<Label*>(m_Menu->GetChild(SceneSelection::LABEL_PLAYERNAME, true));
        return label ? std::string(label->GetText()) : std::string("(no label)");
    }

    // The file as it lies on disk, plain or scrambled.
    static bool OnDisk(const std::string& path)
    {
        // Either form counts as present, so a file is taken as removed only when both paths are
        // gone.
        return std::filesystem::exists(path) || std::filesystem::exists(path + ".!");
    }

    // The profiles a fresh player manager reads from the disk.
    std::vector<std::string> NamesOnDisk()
    {
        // The fresh manager gets the same encryption flag and version as the running one, and the
        // check below makes sure both use the same list file. Otherwise the names could come from
        // another list.
        PlayerManager fresh(Players().IsEncrypted(), Players().GetVersion());
        EXPECT_EQ(fresh.GetPlayerListFileName(), Players().GetPlayerListFileName());
        fresh.LoadFromDisk();
        std::vector<std::string> names;
        for (const auto& player : fresh.GetPlayers())
            names.push_back(player->GetName());
        return names;
    }

    bool ProfileOnDisk(const std::string& name)
    {
        const std::vector<std::string> names = NamesOnDisk();
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // A save game of the profile, its file's path.
    std::string WriteSaveGame(const std::string& name)
    {
        // The profile must already be known to the manager. A missing one is reported, but the
        // helper goes on, since it has to return a path.
        auto player = Players().GetPlayer(UTF8String(name));
        EXPECT_TRUE(player) << name;
        PropertyStore store;
        EXPECT_TRUE(store.ParseFromBuffer("<root><Int id=\"score\">1</Int></root>"));
        Players().SaveSaveGameToDisk(store, 0, player);
        const std::string path = Players().GetSaveGameFileName(0, player);
        // Checked here so that a later "not on disk" means the file was deleted and not that it
        // was never written.
        EXPECT_TRUE(OnDisk(path)) << path;
        return path;
    }

    // Gives null when no dialog of that name is open or when it has another type. Inside the
    // fixture this name hides the class Dialog, which is why the tests write TZ2::Dialog for the
    // class.
    template <class T>
    T* Dialog(const std::string& name)
    {
        return dynamic_cast<T*>(m_Menu->GetDialog(name));
    }

    // Constructing a dialog does not show it, so it is activated as well and given one frame. A
    // wrong type is reported and returned as null, which callers have to check before they use it.
    template <class T>
    T* OpenHere(const std::string& name)
    {
        T* dialog = dynamic_cast<T*>(m_Menu->ConstructDialog(name));
        EXPECT_TRUE(dialog) << name;
        if (dialog)
            m_Menu->ActivateDialog(dialog);
        Frame();
        return dialog;
    }

    // Types a name into the open name input and presses Return there.
    void EnterName(const std::string& typed)
    {
        // The dialog is looked up anew on each call, so this works both for one a test opened and
        // for one that the player selection opened.
        auto* input = Dialog<DialogNameInput>("DIALOG_NEWPLAYER");
        ASSERT_TRUE(input && input->GetInput());
        input->GetInput()->ChangeInputText(UTF8String(typed), true);
        // Runs the field's Return callback directly. It does not pass through the OK button, so a
        // name that must be refused is tested even while that button is disabled.
        input->GetInput()->ReturnCallback().ExecuteMethod(input->GetInput());
        // 600 ms are 30 frames of 20 ms, which gives a dialog that was told to close the time to
        // leave the menu before the test looks for it.
        Frames(600);
    }

    // Goes past the dialogs, so an open player selection does not learn of the new profiles until
    // UpdatePlayers is called. Tests that need a certain current profile call ChangePlayer
    // afterwards.
    void AddProfiles(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            Players().AddPlayer(std::make_shared<QuarrixPlayer>(UTF8String(name)));
        Players().SaveToDisk();
    }

    void Frames(int ms)
    {
        // Time is rounded up to whole steps of 20 ms: 50 would run three frames, 60 ms in all.
        for (int t = 0; t < ms; t += 20)
            Frame(20);
    }

    SceneSelection* m_Menu = nullptr;
};
} // namespace

TEST_F(ProfileDialogsTest, AFirstNameIsTrimmedStoredOnDiskAndShownInTheMenu)
{
    auto* input = OpenHere<DialogNameInput>("DIALOG_NEWPLAYER");
    ASSERT_TRUE(input && input->GetInput());
    auto* ok = dynamic_cast<Button*>(input->GetChild("BUTTON_OK", true));
    auto* cancel = dynamic_cast<Button*>(input->GetChild("BUTTON_CANCEL", true));
    ASSERT_TRUE(ok && cancel);
    EXPECT_FALSE(cancel->IsEnabled()) << "a first player must make a profile";
    EXPECT_FALSE(ok->IsEnabled());
    EXPECT_EQ(input->GetInput()->GetMaxLength(), 16);

    // Names of nothing but spaces or tabs count as empty. Return is tried as well as the OK
    // button, because it could still make a profile while the button is disabled.
    for (const char* blank : {"   ", "\t "})
    {
        input->GetInput()->ChangeInputText(UTF8String(blank), true);
        EXPECT_FALSE(ok->IsEnabled()) << "'" << blank << "'";
        input->GetInput()->ReturnCallback().ExecuteMethod(input->GetInput());
        EXPECT_TRUE(Names().empty());
    }

    // Expected as "Ada" in the manager, in the menu's label and on disk, so trimming has to happen
    // before the name is stored.
    EnterName("  Ada  ");
    EXPECT_EQ(Names(), std::vector<std::string>{"Ada"});
    EXPECT_EQ(Current(), "Ada");
    EXPECT_EQ(MenuName(), "Ada");
    EXPECT_EQ(NamesOnDisk(), std::vector<std::string>{"Ada"});
    EXPECT_FALSE(Dialog<DialogNameInput>("DIALOG_NEWPLAYER")) << "OK closes the name input";
}

TEST_F(ProfileDialogsTest, ATakenNameIsRefusedWhileOtherLetterCaseMakesANewProfile)
{
    AddProfiles({"Ada"});
    auto* input = OpenHere<DialogNameInput>("DIALOG_NEWPLAYER");
    ASSERT_TRUE(input);
    auto* cancel = dynamic_cast<Button*>(input->GetChild("BUTTON_CANCEL", true));
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(cancel->IsEnabled());

    // The space at the end is trimmed before names are compared, so this is the taken name "Ada"
    // and not a new one.
    EnterName("Ada ");
    EXPECT_EQ(Names(), std::vector<std::string>{"Ada"});
    // The message box is found by the key of its text, as the question about removing a player is
    // further down.
    EXPECT_TRUE(m_Menu->GetDialog("CTEXT_PLAYER_EXISTS")) << "the name-exists message";
    EXPECT_TRUE(Dialog<DialogNameInput>("DIALOG_NEWPLAYER")) << "the name input stays open";
    // The pointer from OpenHere is still good here because the refused name left the dialog open.
    EXPECT_TRUE(input->GetInput()->HasFocus());

    // The test does not close the message first, since EnterName works on the field itself. Names
    // are compared by exact letter case, so "ada" is free.
    EnterName("ada");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ada", "ada"}));
    EXPECT_EQ(Current(), "ada");
    EXPECT_EQ(MenuName(), "ada");
}

TEST_F(ProfileDialogsTest, SwitchingSavesTheProfileLeftAndAddingFromAnEmptyRowClosesBothDialogs)
{
    AddProfiles({"Ada", "Bob"});
    // Makes Ada current before the dialog opens, which is why row 0 is the selected one below.
    Players().ChangePlayer(UTF8String("Ada"));
    auto* select = OpenHere<DialogPlayerSelect>("DIALOG_PLAYERSELECT");
    // Row 2 has a button although there are only two profiles: rows without a profile exist and
    // show an empty name.
    ASSERT_TRUE(select && select->GetNameButton(2) && select->GetFrame());
    EXPECT_EQ(select->GetSelectedRow(), 0);
    EXPECT_EQ(std::string(select->GetNameLabel(1)->GetText()), "Bob");
    EXPECT_EQ(std::string(select->GetNameLabel(2)->GetText()), "");
    ASSERT_TRUE(select->GetAvatar());
    EXPECT_TRUE(select->GetAvatar()->GetParent()) << "the avatar stands in its panel";

    // Ada's progress reaches the disk when the player switches away.
    QuarrixPlayer::GetCurrent()->SetHasPromoCode(1);
    Press(select->GetNameButton(1));
    EXPECT_EQ(Current(), "Bob");
    EXPECT_EQ(select->GetSelectedRow(), 1);
    // The frame follows the selected row by taking the height of that row's button plus a fixed
    // offset.
    EXPECT_FLOAT_EQ(select->GetFrame()->GetY(), select->GetNameButton(1)->GetY() + select->GetFrameOffset());
    {
        // Reads the list from disk instead of asking the running manager, which would know the
        // flag even if it had not been saved.
        PlayerManager fresh(Players().IsEncrypted(), Players().GetVersion());
        fresh.LoadFromDisk();
        auto ada = std::dynamic_pointer_cast<QuarrixPlayer>(fresh.GetPlayer(UTF8String("Ada")));
        ASSERT_TRUE(ada);
        EXPECT_TRUE(ada->GetHasPromoCode(1));
    }

    // An empty row acts as Add.
    Press(select->GetNameButton(3));
    Frame();
    ASSERT_TRUE(Dialog<DialogNameInput>("DIALOG_NEWPLAYER"));
    EnterName("Cy");
    EXPECT_EQ(Current(), "Cy");
    EXPECT_EQ(MenuName(), "Cy");
    EXPECT_FALSE(m_Menu->GetDialog("DIALOG_PLAYERSELECT")) << "the player selection goes at once";
}

TEST_F(ProfileDialogsTest, AddIsRefusedAtFiveProfilesAndRemoveNeedsOne)
{
    // Opened while there are no profiles at all, so no row is selected (-1) and there is nothing
    // to remove.
    auto* select = OpenHere<DialogPlayerSelect>("DIALOG_PLAYERSELECT");
    ASSERT_TRUE(select && select->GetAddButton() && select->GetRemoveButton());
    EXPECT_EQ(select->GetSelectedRow(), -1);
    EXPECT_FALSE(select->GetRemoveButton()->IsEnabled());
    EXPECT_TRUE(select->GetAddButton()->IsEnabled());

    AddProfiles({"A", "B", "C", "D", "E"});
    // The profiles were added behind the open dialog's back, so its buttons are stale until this
    // call.
    select->UpdatePlayers();
    EXPECT_FALSE(select->GetAddButton()->IsEnabled());
    EXPECT_TRUE(select->GetRemoveButton()->IsEnabled());
    // Called directly because the Add button is disabled: the limit must hold in the handler too.
    // Row 4, pressed next, now holds the fifth profile, so it must not act as Add either.
    select->OnAddClick();
    Press(select->GetNameButton(4));
    Frame();
    EXPECT_FALSE(m_Menu->GetDialog("DIALOG_NEWPLAYER")) << "no sixth profile";

    Players().ChangePlayer(UTF8String("E"));
    select->UpdatePlayers();
    select->OnRemoveClick();
    Frame();
    auto* question = dynamic_cast<DialogYesNo*>(m_Menu->GetDialog("CTEXT_REMOVE_PLAYER"));
    ASSERT_TRUE(question && question->GetButtonYes());
    Press(question->GetButtonYes());
    Frame();
    // Four profiles are below the limit again, so Add has to come back without another call to
    // UpdatePlayers.
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_TRUE(select->GetAddButton()->IsEnabled());
    EXPECT_FALSE(m_Menu->GetDialog("CTEXT_REMOVE_PLAYER"));
}

TEST_F(ProfileDialogsTest, RemovingTheCurrentProfileChoosesTheNextOrThePreviousOne)
{
    struct Case
    {
        std::vector<std::string> profiles;
        std::string current;
        std::string after;
    };
    // The profile after the removed one becomes current, and the last one falls back to the one
    // before it: C gives B, A gives B, B gives C. Removing the only profile leaves none.
    const Case cases[] = {
        {{"A", "B", "C"}, "C", "B"},
        {{"A", "B", "C"}, "A", "B"},
        {{"A", "B", "C"}, "B", "C"},
        {{"A"}, "A", "(none)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("remove " + c.current + " of " + std::to_string(c.profiles.size()));
        // Takes the first profile each time, because the list gets shorter with every removal.
        while (!Players().GetPlayers().empty())
            Players().RemovePlayer(Players().GetPlayers()[0]->GetName());
        // RemoveDialog changes the menu's list, so the loop runs over a copy. Its SmartPtrs also
        // keep each dialog alive until the loop is done.
        const std::vector<SmartPtr<TZ2::Dialog>> open(m_Menu->GetDialogs().begin(), m_Menu->GetDialogs().end());
        for (const SmartPtr<TZ2::Dialog>& dialog : open)
            m_Menu->RemoveDialog(dialog.get());
        AddProfiles(c.profiles);
        Players().ChangePlayer(UTF8String(c.current));
        auto* select = OpenHere<DialogPlayerSelect>("DIALOG_PLAYERSELECT");
        ASSERT_TRUE(select);
        std::vector<std::string> saves;
        // Filled in the order of the profiles, so saves[i] belongs to c.profiles[i] in the checks
        // below.
        for (const std::string& name : c.profiles)
            saves.push_back(WriteSaveGame(name));

        select->OnRemoveClick();
        auto* question = dynamic_cast<DialogYesNo*>(m_Menu->GetDialog("CTEXT_REMOVE_PLAYER"));
        ASSERT_TRUE(question);
        Press(question->GetButtonYes());
        Frame();

        EXPECT_EQ(Current(), c.after);
        EXPECT_EQ(Players().GetPlayers().size(), c.profiles.size() - 1);
        for (size_t i = 0; i < c.profiles.size(); ++i)
        {
            // Only the removed profile may lose its list entry and its save game. The others must
            // keep both, which is why every profile got a save game.
            const bool removed = c.profiles[i] == c.current;
            EXPECT_EQ(ProfileOnDisk(c.profiles[i]), !removed) << c.profiles[i];
            EXPECT_EQ(OnDisk(saves[i]), !removed) << saves[i];
        }
        auto* input = Dialog<DialogNameInput>("DIALOG_NEWPLAYER");
        // True only for the row with a single profile. As nobody is left to play then, that name
        // input cannot be cancelled.
        EXPECT_EQ(input != nullptr, c.profiles.size() == 1) << "the name input opens after the last profile";
        if (input)
        {
            EXPECT_FALSE(dynamic_cast<Button*>(input->GetChild("BUTTON_CANCEL", true))->IsEnabled());
        }
    }
}

TEST_F(ProfileDialogsTest, NamesThatLookLikePathsStayInsideThePlayersFolder)
{
    AddProfiles({"Keep"});
    const std::string keepSave = WriteSaveGame("Keep");
    // Each profile's save games have a folder of their own in this one.
    const std::filesystem::path folder = std::filesystem::path(keepSave).parent_path().parent_path();
    // Placed one level above the folder of the profiles, where a removal that followed ".." would
    // reach it.
    const std::filesystem::path sentinel = folder.parent_path() / "sentinel.txt";
    std::ofstream(sentinel) << "stays";
    // Lists files from two levels above the profiles' folder, so a file written or deleted outside
    // it shows up too. The paths are sorted because a directory iterator gives them in no fixed
    // order. Folders are left out.
    auto tree = [&] {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.parent_path().parent_path()))
            if (entry.is_regular_file())
                files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        return files;
    };

    for (const char* name : {"../x", "a/b", "..", "."})
    {
        SCOPED_TRACE(name);
        // Taken anew for each name, so what an earlier round left behind is not blamed on this
        // one.
        const std::vector<std::string> before = tree();
        auto* input = OpenHere<DialogNameInput>("DIALOG_NEWPLAYER");
        ASSERT_TRUE(input);
        EnterName(name);
        ASSERT_EQ(Current(), name);
        const std::string save = WriteSaveGame(name);
        // The path must go up two steps to the common folder: the file, then the profile's own
        // folder. A name used unchanged would break this, as "a/b" would end up at the folder "a"
        // instead.
        EXPECT_EQ(std::filesystem::path(save).parent_path().parent_path(), folder) << save;

        auto* select = OpenHere<DialogPlayerSelect>("DIALOG_PLAYERSELECT");
        ASSERT_TRUE(select);
        select->OnRemoveClick();
        Press(dynamic_cast<DialogYesNo*>(m_Menu->GetDialog("CTEXT_REMOVE_PLAYER"))->GetButtonYes());
        Frame();
        // Closes the player selection and gives it 600 ms, so the next name starts with the menu
        // free of dialogs.
        select->OnOkClick();
        Frames(600);
        EXPECT_FALSE(Players().HasPlayer(UTF8String(name)));
        EXPECT_FALSE(OnDisk(save));
        EXPECT_TRUE(std::filesystem::exists(sentinel));
        EXPECT_TRUE(OnDisk(keepSave));
        EXPECT_EQ(NamesOnDisk(), std::vector<std::string>{"Keep"});
        EXPECT_EQ(tree(), before) << "only the profile's own files came and went";
        EXPECT_EQ(Current(), "Keep");
        EXPECT_EQ(MenuName(), "Keep");
    }
}
