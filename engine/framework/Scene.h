#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/SmartPtr.h"
#include "core/TZVector.h"
#include "math/Point.h"
#include "sprite/Dialog.h"

namespace TZ2
{
class LuaVar;
class ModifierGroup;
class SceneManager;

// Where a scene is in its life.
enum eSceneState
{
    SCENE_STATE_NEW = 0,    // constructed; components not yet created
    SCENE_STATE_HIDDEN = 1, // initialised; invisible, suspended, animation paused, no input
    SCENE_STATE_SHOWN = 2,  // shown as a dialog; the scene's own input off
    SCENE_STATE_ACTIVE = 3, // visible, ticking, animation running, input on
};

// A screen of the game: a dialog filling the window, living under the scene
// manager's root. It goes new -> hidden -> shown -> active and back down to
// hidden, with a script hook and a virtual operation at each step; it keeps
// the dialogs made for it, and its own animation group, which runs only while
// the scene is active and goes with the scene.
class Scene : public Dialog
{
public:
    explicit Scene(std::shared_ptr<SceneManager> sceneManager = std::shared_ptr<SceneManager>());
    ~Scene() override;

    // Null is ignored.
    void SetProperties(PropertyNode* node) override;
    // Keeps "sceneComponents" until the scene is initialised.
    void Setup(const LuaVar& table) override;

    // True vetoes the user's request to quit.
    virtual bool HandleCloseMessage();
    virtual void OnInitialize();
    virtual void OnActivate();
    virtual void OnDeactivate();

    // Once: creates the components, then the initialise hooks.
    void Initialize();
    // From hidden (initialising first): the dialog's show, with the scene's
    // own input off. The scene stays invisible and suspended.
    void Show() override;
    // From shown (showing first): visible, ticking, animation and input on.
    void Activate();
    // From active: input off; the scene stays visible and ticking.
    void Deactivate();
    // From shown (deactivating first): invisible, suspended, paused, the dialog's hide.
    void Hide() override;

    // The dialog described under that name, named so and kept in the list;
    // not linked or shown yet. Null when none is built.
    Dialog* ConstructDialog(const std::string& name);
    // Links the dialog as the scene's last child (drawn last, offered input
    // first), or just beneath a dialog of the scene that stays on top, and
    // shows it. Null: nothing.
    void ActivateDialog(Dialog* dialog);
    // A name, or a dialog of this scene's list given by its script table.
    void ActivateDialog(const LuaVar& value);
    // The first dialog of the list with that name, or null.
    Dialog* GetDialog(const std::string& name) const;
    // A name as above; otherwise the dialog of this scene's list that the
    // script value stands for, found by address, else null.
    Dialog* GetDialog(const LuaVar& value) const;
    bool HasDialog(Dialog* dialog) const;
    // Hides the dialog and marks it obsolete for the purge; drops the first
    // list entry holding it. Null: nothing.
    void RemoveDialog(Dialog* dialog);
    void RemoveDialog(const std::string& name);
    void RemoveAllDialogs();
    const TZVector<SmartPtr<Dialog>>& GetDialogs() const { return m_Dialogs; }

    // The pictures and fonts, (name, section), that the components of its
    // description name, children included: what Initialize will fetch. Empty
    // once initialised. A scene that fetches others by name as it initialises
    // adds them.
    virtual std::vector<std::pair<std::string, std::string>> GetDescribedResources() const;
    // Pictures, (name, section), that its first frame draws whatever it
    // builds, so that a transition may make their textures in frames before
    // the one that builds and shows it. Here the large ones (a sixty-fourth
    // of the window or more) of the components its description shows inside
    // the game window, children included: not described invisible or
    // transparent, each box placed by its picture's size and anchor, of
    // pictures already loaded (none is fetched for this). A scene that moves
    // or hides described components as it builds says so (FirstDrawPlace);
    // one that draws others surely adds them. Empty once initialised.
    virtual std::vector<std::pair<std::string, std::string>> GetFirstDrawnPictures() const;

    int GetState() const { return m_State; }
    bool IsActive() const { return m_State == SCENE_STATE_ACTIVE; }
    // Empty for a scene made without a scene manager.
    const std::shared_ptr<ModifierGroup>& GetAnimationGroup() const { return m_AnimationGroup; }
    std::shared_ptr<ModifierGroup>& AnimationGroup() { return m_AnimationGroup; }

protected:
    // Where the described component of that name, with its children, is
    // when the scene is first drawn: offset (0, 0 on the call) from its
    // described place; false when it may be hidden by then. Here true.
    virtual bool FirstDrawPlace(const std::string& component, Point_t<float>& offset) const;

private:
    // Switches the scene's own input and its children's.
    void SetInput(bool active);
    void CallHook(const char* name);

    int m_State;
    TZVector<SmartPtr<Dialog>> m_Dialogs;
    std::shared_ptr<ModifierGroup> m_AnimationGroup;
};
} // namespace TZ2
