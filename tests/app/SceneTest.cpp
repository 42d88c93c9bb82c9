/*
 * Drives scenes and their dialogs through a started application and checks life cycle, visibility,
 * animation and dialog ownership. Tests move a scene with Show, Activate, Deactivate and Hide,
 * then read its state, its node tree and the shared m_Log, where the Lua hooks and the scene's own
 * hooks leave their notes. Each test calls Start before it touches the manager or Lua. Frame runs
 * the application forward and is needed where a result depends on animation or on the purge of
 * removed nodes.
 */
#include <gtest/gtest.h>

#include "app/SceneFixture.h"
#include "node/GameTree.h"
#include "modifier/ModifierGroup.h"
#include "sprite/Dialog.h"

using namespace TZ2;
using namespace AppTest;

namespace
{
class SceneTest : public SceneFixture
{
protected:
    // The scene "menu" from its description, with Lua hooks that note themselves.
    Scene* Menu()
    {
        Scene* scene = Manager().CreateScene("SCENE_MENU", "menu");
        EXPECT_TRUE(scene);
        Expose("menu", scene);
        // Works only after Expose has made the scene reachable as menu. Lua's for gives each pass
        // a fresh hook variable, so the five closures note five different names.
        Run("for _, hook in ipairs({'onInitialize', 'onShow', 'onActivate', 'onDeactivate', 'onHide'}) do "
            "menu[hook] = function() note('lua ' .. hook) end end");
        return scene;
    }

    // Follows the sibling chain, so only direct children of the content node count, and an empty
    // node gives 0. Opened dialogs hang on the scene itself and are not included.
    static int ContentCount(Scene* scene)
    {
        int count = 0;
        for (GameNode* child = scene->GetContentNode()->GetFirstChild(); child; child = child->GetSibling())
            ++count;
        return count;
    }
};

TEST_F(SceneTest, HooksRunInLifeCycleOrderAndInitialisationOnce)
{
    Start();
    Scene* scene = Menu();

    scene->Hide();
    EXPECT_EQ(scene->GetState(), SCENE_STATE_NEW) << "hiding a new scene changes nothing";
    EXPECT_TRUE(m_Log.empty());
    EXPECT_EQ(ContentCount(scene), 0);

    // One call takes a new scene through initialising, showing and activating. At each step the
    // Lua hook's note precedes the scene's own.
    scene->Activate();
    EXPECT_EQ(m_Log, (Log{"lua onInitialize", "menu OnInitialize", "lua onShow", "menu OnShow", "lua onActivate",
                          "menu OnActivate"}));
    EXPECT_EQ(scene->GetState(), SCENE_STATE_ACTIVE);
    // An ASSERT, because the next line dereferences a child that exists only if the components
    // were built.
    ASSERT_EQ(ContentCount(scene), 2);
    EXPECT_EQ(scene->GetChild("logo", true)->GetX(), 10.0f);

    m_Log.clear();
    // Hiding an active scene deactivates it first, so both pairs of notes appear.
    scene->Hide();
    EXPECT_EQ(m_Log, (Log{"lua onDeactivate", "menu OnDeactivate", "lua onHide", "menu OnHide"}));
    EXPECT_EQ(scene->GetState(), SCENE_STATE_HIDDEN);

    m_Log.clear();
    scene->Show();
    EXPECT_EQ(m_Log, (Log{"lua onShow", "menu OnShow"})) << "no second initialisation";
    EXPECT_EQ(ContentCount(scene), 2) << "components are made once";

    m_Log.clear();
    // The scene is merely shown here, so Deactivate notes nothing. The first Activate takes effect
    // and the second finds the scene already active: three calls leave one pair of notes.
    scene->Deactivate();
    scene->Activate();
    scene->Activate();
    EXPECT_EQ(m_Log, (Log{"lua onActivate", "menu OnActivate"})) << "only a shown scene activates";
}

TEST_F(SceneTest, ThePicturesAndFontsItsDescriptionNamesAreKnownBeforeItIsBuilt)
{
    Start();
    Scene* scene = Manager().CreateScene("SCENE_PICTURED", "pictured");
    ASSERT_TRUE(scene);
    // A picture named without its section is not looked for.
    using Named = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(scene->GetDescribedResources(), (Named{{"backdrop", "lazy"}, {"big", "fonts"}, {"ok_button", "lazy"}}));
    // Show alone is enough to build the scene; it need not become active for the list to empty.
    scene->Show();
    EXPECT_TRUE(scene->GetDescribedResources().empty()) << "built: nothing is left to fetch ahead";
}

TEST_F(SceneTest, OnlyAnActiveOrDeactivatedSceneIsVisibleAndAnimated)
{
    Start();
    Scene* scene = Menu();
    ASSERT_TRUE(scene->GetAnimationGroup());
    auto step = std::make_shared<CountingStep>();
    // Added before the scene is shown, so one counter spans every state: 0 after Show, 10 after
    // Activate, 20 after Deactivate and still 20 after Hide.
    scene->GetAnimationGroup()->Then(step);

    scene->Show();
    Frame(10);
    EXPECT_FALSE(scene->IsVisible());
    EXPECT_TRUE(scene->IsSuspended());
    EXPECT_FALSE(scene->IsInputListenerActive());
    EXPECT_EQ(step->m_Total, 0) << "paused while only shown";

    scene->Activate();
    Frame(10);
    EXPECT_TRUE(scene->IsVisible());
    EXPECT_FALSE(scene->IsSuspended());
    EXPECT_TRUE(scene->IsInputListenerActive());
    EXPECT_TRUE(scene->IsChildrenInputActive());
    EXPECT_EQ(step->m_Total, 10);

    // Takes input from the scene and its children but leaves it drawn and running, unlike Hide.
    scene->Deactivate();
    Frame(10);
    EXPECT_TRUE(scene->IsVisible());
    EXPECT_FALSE(scene->IsSuspended());
    EXPECT_FALSE(scene->IsInputListenerActive());
    EXPECT_FALSE(scene->IsChildrenInputActive());
    EXPECT_EQ(step->m_Total, 20) << "a deactivated scene still animates";

    scene->Hide();
    Frame(10);
    EXPECT_FALSE(scene->IsVisible());
    EXPECT_EQ(step->m_Total, 20);
}

TEST_F(SceneTest, LuaSceneKeepsItsComponentsUntilInitialised)
{
    Start();
    Run("tzn.createScene({class = 'TestScene', name = 'lua', "
        "sceneComponents = {{class = 'Sprite', name = 'a'}, {class = 'GameNode', name = 'b'}}})");
    Scene* scene = Manager().GetScene("lua");
    ASSERT_TRUE(scene);
    Expose("lua", scene);
    // Creation leaves the component descriptions in the scene's Lua table; no child node exists
    // until the scene is initialised by Activate below.
    EXPECT_EQ(Show("type(lua.__sceneComponents)"), "table");
    EXPECT_FALSE(scene->GetChild("a", true));

    scene->Activate();
    EXPECT_EQ(ContentCount(scene), 2);
    EXPECT_TRUE(scene->GetChild("a", true));
    EXPECT_TRUE(scene->GetChild("b", true));
}

TEST_F(SceneTest, DialogsFromScript)
{
    Start();
    Scene* scene = Menu();
    scene->Activate();
    // Names need not be unique: the same name twice makes two dialogs, the unknown one makes none,
    // so three calls leave two.
    Run("menu.createDialog('DIALOG_ASK'); menu.createDialog('DIALOG_ASK'); menu.createDialog('DIALOG_NONE')");
    ASSERT_EQ(scene->GetDialogs().size(), 2) << "a name that builds nothing adds nothing";
    Dialog* first = scene->GetDialogs()[0].get();
    Dialog* second = scene->GetDialogs()[1].get();
    EXPECT_EQ(scene->GetDialog("DIALOG_ASK"), first);
    EXPECT_FALSE(first->GetParent()) << "constructed, not yet opened";

    // By the dialog's table; the dialog opened last is drawn on top.
    Expose("second", second);
    // The name finds the first dialog, so the two open in the reverse of their creation order. The
    // tree must follow the order of opening, not that of the list.
    Run("menu.openDialog(second); menu.openDialog('DIALOG_ASK')");
    EXPECT_EQ(first->GetParent(), scene);
    EXPECT_EQ(second->GetParent(), scene);
    EXPECT_EQ(first->GetSibling(), nullptr) << "the last child is drawn last";
    EXPECT_EQ(GameTree::GetSiblingBefore(first), second);

    // Another object's table is not a dialog of this scene.
    SmartPtr<GameNode> sprite = g_App->m_ObjectFactory->CreateObject("Sprite");
    Expose("sprite", sprite.get());
    // A foreign table, nil and a number must all be ignored, leaving the sprite without a parent.
    Run("menu.openDialog(sprite); menu.openDialog(nil); menu.openDialog(42)");
    EXPECT_FALSE(sprite->GetParent());
    EXPECT_EQ(scene->GetDialog(LuaVar((*g_App->m_Lua)["sprite"])), nullptr);

    scene->RemoveDialog("DIALOG_ASK");
    EXPECT_EQ(scene->GetDialogs().size(), 1);
    EXPECT_EQ(scene->GetDialogs()[0].get(), second) << "removal by name finds the first";
}

TEST_F(SceneTest, DialogsOpenedLaterGoBeneathOneThatStaysOnTop)
{
    Start();
    Scene* scene = Menu();
    scene->Activate();
    SmartPtr<Dialog> question(new Dialog(g_App->m_SceneManager));
    question->SetStaysOnTop(true);
    scene->ActivateDialog(question.get());
    SmartPtr<Dialog> later(new Dialog(g_App->m_SceneManager));
    scene->ActivateDialog(later.get());
    EXPECT_EQ(later->GetParent(), scene);
    // Siblings are drawn in order, so having the question as next sibling means being drawn just
    // before it.
    EXPECT_EQ(later->GetSibling(), question.get()) << "beneath the question";
    EXPECT_EQ(question->GetSibling(), nullptr) << "the question is still drawn last";
    EXPECT_TRUE(later->IsChildrenInputActive()) << "shown all the same";

    // Opened again, it stays beneath; once the question is gone, dialogs go on top again.
    scene->ActivateDialog(later.get());
    EXPECT_EQ(later->GetSibling(), question.get());
    // No frame runs before the next dialog opens, so the removal counts for the drawing order at
    // once and does not wait for the purge.
    scene->RemoveDialog(question.get());
    SmartPtr<Dialog> after(new Dialog(g_App->m_SceneManager));
    scene->ActivateDialog(after.get());
    EXPECT_EQ(after->GetSibling(), nullptr);
}

TEST_F(SceneTest, RemovingADialogHidesItAndThePurgeUnlinksIt)
{
    Start();
    Scene* scene = Menu();
    scene->Activate();
    Dialog* listed = scene->ConstructDialog("DIALOG_ASK");
    scene->ActivateDialog(listed);
    // Held weakly so that the test does not keep the dialog alive and can see when the tree lets
    // go.
    WeakPtr<Dialog> watch(listed);
    Expose("listed", listed);
    Run("function listed.onHide() note('hidden') end");
    // Drops the notes from activating the menu, so that only the dialog's own hook is left to
    // compare.
    m_Log.clear();

    // Not in the list: hidden and marked obsolete; the list stays.
    SmartPtr<Dialog> stranger(new Dialog(g_App->m_SceneManager));
    scene->ActivateDialog(stranger.get());
    scene->RemoveDialog(stranger.get());
    EXPECT_TRUE(stranger->IsObsolete());
    EXPECT_FALSE(stranger->IsChildrenInputActive());
    EXPECT_EQ(scene->GetDialogs().size(), 1);

    scene->RemoveAllDialogs();
    EXPECT_EQ(m_Log, Log{"hidden"});
    EXPECT_TRUE(scene->GetDialogs().empty());
    EXPECT_FALSE(watch.expired()) << "the tree holds it until the purge";
    // The purge runs within a frame. The listed dialog then loses its last owner, while the
    // stranger survives through the test's pointer and is only unlinked.
    Frame();
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(stranger->GetParent());
}

TEST_F(SceneTest, DialogsClosingAfterTheirSceneHasGone)
{
    Start();
    Scene* scene = Menu();
    scene->Activate();
    // A second owner beside the scene, so the dialog can be used after the scene is destroyed.
    SmartPtr<Dialog> dialog(scene->ConstructDialog("DIALOG_ASK"));
    scene->ActivateDialog(dialog.get());
    Manager().RemoveScene(scene);
    Frame();
    Frame();
    EXPECT_FALSE(Manager().GetScene("menu"));
    // The scene is gone with the purge; the dialog it held is closed by nobody.
    EXPECT_FALSE(dialog->GetParent());
    // With no parent left, closing has to end in a message in the output instead of reaching for a
    // scene.
    dialog->CloseDialog();
    EXPECT_NE(Output().find("no scene to close it"), std::string::npos);
}
} // namespace
