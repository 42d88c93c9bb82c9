/*
 * Takes a scene through its states, new, hidden, shown and active, and keeps the dialogs
 * constructed for it. Activate calls Show, which calls Initialize, and Hide calls Deactivate, so a
 * caller can ask for the end state directly. Components are built in Initialize; before that, two
 * walks over the same description list the resources it names. Activate turns visibility,
 * animations and input on, and Hide turns them off again. Scripts construct and open dialogs
 * through functions placed in the scene's Lua table.
 */
#include "framework/Scene.h"

#include <algorithm>
#include <functional>

#include <lua.hpp>

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "core/TestEvents.h"
#include "framework/Application.h"
#include "node/GameTree.h"
#include "framework/SceneManager.h"
#include "graphics/Renderer.h"
#include "io/DataManager.h"
#include "io/DescriptionContext.h"
#include "io/PropertyNode.h"
#include "io/PropertyStore.h"
#include "io/PropertyVector.h"
#include "graphics/Image.h"
#include "graphics/ImageFrame.h"
#include "math/AnchorPoint.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceObject.h"
#include "window/GameWindow.h"
#include "modifier/ModifierGroup.h"
#include "script/LuaIterator.h"
#include "script/LuaTableRef.h"
#include "script/NodeMethod.h"

namespace TZ2
{
namespace
{
// The address a script value names (a table's "__cpp", or a userdata), read
// without treating it as an object of any class.
void* ScriptAddress(const LuaVar& value)
{
    // A table whose node has been destroyed has lost this field, so it ends as null here like a
    // number or a string does.
    const LuaVar slot = value.IsTable() ? value.QueryVar(LuaVar::CppField) : value;
    lua_State* L = slot.GetState();
    if (!L)
        return nullptr;
    slot.PushOntoStack();
    const int type = lua_type(L, -1);
    void* address = type == LUA_TLIGHTUSERDATA || type == LUA_TUSERDATA ? lua_touserdata(L, -1) : nullptr;
    lua_pop(L, 1);
    return address;
}
} // namespace

Scene::Scene(std::shared_ptr<SceneManager> sceneManager) : Dialog(sceneManager), m_State(SCENE_STATE_NEW)
{
    if (sceneManager)
    {
        if (const std::shared_ptr<ModifierGroup>& managerGroup = sceneManager->GetAnimationGroup())
        {
            // The scene's animations get a container of their own, paused at once, so that
            // Activate and Hide can run and stop them together.
            m_AnimationGroup = managerGroup->AddContainer("Scene " + ToString());
            m_AnimationGroup->SetPaused(true);
        }
    }
    m_Modal = false;
    m_SelfInputActive = false;
    m_ChildrenInputActive = false;
    m_AutoCenter = false;
    m_Visible = false;
    SetSuspended(true);

    if (m_LuaTable.IsTable())
    {
        m_LuaTable[PROP_CREATE_DIALOG] = BindToNode(this, &Scene::ConstructDialog);
        // ActivateDialog is overloaded; the cast picks the version taking a script value, which
        // accepts a dialog's name or its table.
        m_LuaTable[PROP_OPEN_DIALOG] =
            BindToNode(this, static_cast<void (Scene::*)(const LuaVar&)>(&Scene::ActivateDialog));
    }
}

Scene::~Scene()
{
    // The group is marked while the scene can still reach it; after the reset this pointer is
    // gone.
    if (m_AnimationGroup)
    {
        m_AnimationGroup->SetObsolete(true);
        m_AnimationGroup.reset();
    }
    m_Dialogs.clear();
}

void Scene::SetProperties(PropertyNode* node)
{
    if (node)
        Dialog::SetProperties(node);
}

void Scene::Setup(const LuaVar& table)
{
    Dialog::Setup(table);
    // The component tables are only kept here, under a second key. Initialize reads them back and
    // creates the objects.
    if (m_LuaTable.IsTable())
        m_LuaTable[PROP_LUA_KEPT_SCENE_COMPONENTS] = table.QueryVar(PROP_LUA_SCENE_COMPONENTS);
}

bool Scene::HandleCloseMessage() { return false; }

void Scene::OnInitialize() {}

void Scene::OnActivate() {}

void Scene::OnDeactivate() {}

void Scene::CallHook(const char* name) { CallScriptHook(name); }

void Scene::SetInput(bool active)
{
    SetInputListenerActive(active);
    SetChildrenInputActive(active);
}

namespace
{
// Walks the description depth first and pairs each image or font with the section of the same
// node. A node with section "ui", image "a" and font "b" gives ("a", "ui") and ("b", "ui"). A node
// without a section adds nothing itself, but its children are still visited. Repeats are kept.
void AddDescribedResources(const AbstractProperty* property, std::vector<std::pair<std::string, std::string>>& found)
{
    if (!property)
        return;
    if (property->IsVector())
    {
        for (const PropertyPtr& element : static_cast<const PropertyVector*>(property)->GetElements())
            AddDescribedResources(element.get(), found);
        return;
    }
    if (!property->IsNode())
        return;
    const PropertyNode* node = static_cast<const PropertyNode*>(property);
    if (node->HasProperty(PROP_SECTION))
    {
        const std::string section = node->GetPropString(PROP_SECTION);
        for (const char* key : {PROP_IMAGE, PROP_FONT})
            if (node->HasProperty(key))
                found.emplace_back(node->GetPropString(key), section);
    }
    for (const PropertyPtr& child : node->GetOrderedProperties())
        if (child && (child->IsNode() || child->IsVector()))
            AddDescribedResources(child.get(), found);
}
} // namespace

namespace
{
const char* const BLUEPRINT = "Blueprint";
// Pictures smaller than this share of the window are left to the first
// frame: each costs it little, and the small parts of a description (its
// buttons, icons and badges) are what a scene most often hides or replaces
// as it builds.
const float FIRST_DRAWN_SHARE = 64.0f;

// The pictures of described components inside the window: see GetFirstDrawnPictures.
class FirstDrawnWalk
{
public:
    using Place = std::function<bool(const std::string&, Point_t<float>&)>;

    FirstDrawnWalk(ResourceManager& resources, float width, float height, Place place,
                   std::vector<std::pair<std::string, std::string>>& found)
        : m_Resources(resources), m_Width(width), m_Height(height), m_Place(std::move(place)), m_Found(found)
    {
    }

    void Components(const PropertyVector* components, Point_t<float> origin)
    {
        if (!components)
            return;
        for (const PropertyPtr& element : components->GetElements())
            if (element && element->IsNode())
                Component(static_cast<const PropertyNode*>(element.get()), origin);
    }

private:
    void Component(const PropertyNode* node, Point_t<float> origin)
    {
        // Returning here drops the children too, as they are reached only through this node.
        if (node->HasProperty(PROP_VISIBLE) && !AbstractProperty::AsBool(node->GetProp(PROP_VISIBLE)))
            return;
        if (node->HasProperty(PROP_XML_ALPHA) && AbstractProperty::AsFloat(node->GetProp(PROP_XML_ALPHA)) <= 0.0f)
            return;
        // A blueprint stands for the description it names.
        if (node->GetType() == BLUEPRINT)
        {
            // The blueprint is walked from the same origin, so its own coordinates count and those
            // of the referring node do not. An unknown name adds nothing.
            DataManager* data = DataManager::GetApplicationDataManager();
            if (const PropertyNode* blueprint = data ? data->GetBlueprintNode(node->GetName()) : nullptr)
                Component(blueprint, origin);
            return;
        }
        Point_t<float> moved(0.0f, 0.0f);
        // The callback can leave out a named component along with its children, or shift it
        // through moved. Components without a name are not asked about.
        if (node->HasProperty(PROP_NAME) && !m_Place(node->GetPropString(PROP_NAME), moved))
            return;
        // With an origin of (100, 50), coordinates (20, 10) and no shift, the node lands at (120,
        // 60), which is then the origin for its children.
        const Point_t<float> at(origin.x + Coordinate(node, PROP_X) + moved.x,
                                origin.y + Coordinate(node, PROP_Y) + moved.y);
        if (node->HasProperty(PROP_IMAGE) && node->HasProperty(PROP_SECTION))
            Picture(node, at);
        if (node->HasProperty(PROP_VEC_CHILDREN))
            Components(node->GetVector(PROP_VEC_CHILDREN).get(), at);
    }

    static float Coordinate(const PropertyNode* node, const char* key)
    {
        return node->HasProperty(key) ? AbstractProperty::AsFloat(node->GetProp(key)) : 0.0f;
    }

    void Picture(const PropertyNode* node, Point_t<float> at)
    {
        const std::string name = node->GetPropString(PROP_IMAGE);
        const std::string section = node->GetPropString(PROP_SECTION);
        // Only what is loaded: looking a picture up must not decode it here.
        std::shared_ptr<ResourceObject> object = m_Resources.GetResourceObject(name, section);
        std::shared_ptr<Image> image = object && object->IsFinished() ? m_Resources.GetImage(name, section) : nullptr;
        if (!image || image->GetFrameCount() < 1 || !image->GetFrame(0))
            return;
        const float w = static_cast<float>(image->GetFrame(0)->GetWidth());
        const float h = static_cast<float>(image->GetFrame(0)->GetHeight());
        // In a 1024x768 window the limit is 12288 pixels: a 128x96 picture just passes, a 96x96
        // one with 9216 is left out.
        if (w * h * FIRST_DRAWN_SHARE < m_Width * m_Height)
            return;
        eAnchorPoint anchor = ANCHOR_TOP_LEFT;
        if (node->HasProperty(PROP_XML_ANCHORPOINT))
            anchor = static_cast<eAnchorPoint>(
                PropertyStore::ParameterToInt(node, PROP_XML_ANCHORPOINT, g_AnchorKeywords, -1, ANCHOR_TOP_LEFT));
        // The value was cast from an int, so anything outside the fixed anchors, ANCHOR_FREE
        // included, is treated as top left.
        if (anchor < ANCHOR_TOP_LEFT || anchor >= ANCHOR_FREE)
            anchor = ANCHOR_TOP_LEFT;
        const AnchorPoint point(anchor, w, h);
        // The anchor's offset is taken off the position to get the top left corner: position (40,
        // 10) with offset (50, 20) gives (-10, -10). A picture partly outside still counts; one
        // that merely touches an edge from outside does not.
        const float left = at.x - point.point.x, top = at.y - point.point.y;
        if (left >= m_Width || top >= m_Height || left + w <= 0.0f || top + h <= 0.0f)
            return;
        const std::pair<std::string, std::string> picture(name, section);
        // Each picture is listed once, in the order the walk first meets it.
        if (std::find(m_Found.begin(), m_Found.end(), picture) == m_Found.end())
            m_Found.push_back(picture);
    }

    ResourceManager& m_Resources;
    float m_Width;
    float m_Height;
    Place m_Place;
    // The caller's list, filled in place; like m_Resources it is a reference, so the walk must not
    // outlive either.
    std::vector<std::pair<std::string, std::string>>& m_Found;
};
} // namespace

std::vector<std::pair<std::string, std::string>> Scene::GetFirstDrawnPictures() const
{
    std::vector<std::pair<std::string, std::string>> found;
    ResourceManager* resources = g_App ? g_App->m_ResourceManager.get() : nullptr;
    GameWindow* window = g_App ? g_App->m_GameWindow.get() : nullptr;
    // Once Initialize has finished, the components exist and the description no longer tells what
    // will be drawn, so the list is empty.
    if (m_State != SCENE_STATE_NEW || !resources || !window || !m_PropertyNode ||
        !m_PropertyNode->HasProperty(PROP_SCENE_COMPONENTS))
        return found;
    FirstDrawnWalk walk(
        *resources, static_cast<float>(window->GetWidth()), static_cast<float>(window->GetHeight()),
        [this](const std::string& component, Point_t<float>& offset) { return FirstDrawPlace(component, offset); },
        found);
    walk.Components(m_PropertyNode->GetVector(PROP_SCENE_COMPONENTS).get(), Point_t<float>(0.0f, 0.0f));
    return found;
}

// This version keeps each component and leaves the offset untouched.
bool Scene::FirstDrawPlace(const std::string&, Point_t<float>&) const { return true; }

// Wider than GetFirstDrawnPictures: it needs no window, includes fonts, ignores visibility, size
// and position, and may list a resource twice.
std::vector<std::pair<std::string, std::string>> Scene::GetDescribedResources() const
{
    std::vector<std::pair<std::string, std::string>> found;
    if (m_State == SCENE_STATE_NEW && m_PropertyNode && m_PropertyNode->HasProperty(PROP_SCENE_COMPONENTS))
        AddDescribedResources(m_PropertyNode->GetVector(PROP_SCENE_COMPONENTS).get(), found);
    return found;
}

void Scene::Initialize()
{
    if (m_State != SCENE_STATE_NEW)
        return;
    LinkContentNode();
    ObjectFactory* factory = g_App ? g_App->m_ObjectFactory.get() : nullptr;
    // The components are built now, from the scene's description: messages
    // about their values name it.
    std::string file, name;
    if (DataManager* data = DataManager::GetApplicationDataManager())
        data->FindSource(m_PropertyNode.get(), file, name);
    // Lives until the method returns, so it spans both kinds of components and the hooks.
    DescriptionContext context(file, name);
    const LuaVar components = m_LuaTable.QueryVar(PROP_LUA_KEPT_SCENE_COMPONENTS);
    if (components.IsTable() && factory)
    {
        for (LuaIterator<LuaVar> entry(components); !entry.IsEnded(); ++entry)
        {
            // A new node has count 0, so this pointer is what keeps the component alive while
            // AddComponent takes it over.
            SmartPtr<GameNode> component = factory->CreateObject(entry.m_Value);
            AddComponent(component.get(), true);
        }
    }
    if (m_PropertyNode && m_PropertyNode->HasProperty(PROP_SCENE_COMPONENTS))
        AddComponents(m_PropertyNode->GetVector(PROP_SCENE_COMPONENTS), true);
    // The hooks run after both kinds of components are added, so they can rely on them; the
    // script's hook comes before the native one.
    CallHook(PROP_ON_INITIALIZE);
    OnInitialize();
    m_State = SCENE_STATE_HIDDEN;
}

void Scene::Show()
{
    Initialize();
    if (m_State != SCENE_STATE_HIDDEN)
        return;
    // A shown scene takes no input yet; only Activate turns it on.
    SetInput(false);
    Dialog::Show();
    m_State = SCENE_STATE_SHOWN;
}

void Scene::Activate()
{
    Show();
    // A scene that is already active also returns here, so its activation hooks do not run a
    // second time.
    if (m_State != SCENE_STATE_SHOWN)
        return;
    SetVisible(true);
    SetSuspended(false);
    if (m_AnimationGroup)
        m_AnimationGroup->SetPaused(false);
    SetInput(true);
    CallHook(PROP_ON_ACTIVATE);
    OnActivate();
    m_State = SCENE_STATE_ACTIVE;
    if (TestEventsOn())
        TestEvent("active " + GetName());
}

void Scene::Deactivate()
{
    if (m_State != SCENE_STATE_ACTIVE)
        return;
    // Input stops before the hooks run, so the scene takes none while it is winding down.
    SetInput(false);
    CallHook(PROP_ON_DEACTIVATE);
    OnDeactivate();
    m_State = SCENE_STATE_SHOWN;
}

void Scene::Hide()
{
    // An active scene drops to shown here and goes on; a new or already hidden one fails the check
    // below and stays as it is.
    Deactivate();
    if (m_State != SCENE_STATE_SHOWN)
        return;
    if (g_App && g_App->m_Renderer)
        g_App->m_Renderer->FlushManagedTextures();
    SetVisible(false);
    SetSuspended(true);
    if (m_AnimationGroup)
        m_AnimationGroup->SetPaused(true);
    SetInput(false);
    Dialog::Hide();
    m_State = SCENE_STATE_HIDDEN;
}

Dialog* Scene::ConstructDialog(const std::string& name)
{
    DataManager* data = DataManager::GetApplicationDataManager();
    if (!data)
        return nullptr;
    SmartPtr<GameNode> node = data->ConstructDialog(name);
    // When the described object is not a dialog this is null, and the node is released on return.
    SmartPtr<Dialog> dialog(dynamic_cast<Dialog*>(node.get()));
    if (!dialog)
        return nullptr;
    dialog->SetName(name);
    // The list's count keeps the dialog alive after the local pointers go, which is what makes
    // returning a raw pointer possible. The dialog is not linked or displayed until
    // ActivateDialog.
    m_Dialogs.push_back(dialog);
    return dialog.get();
}

void Scene::ActivateDialog(Dialog* dialog)
{
    if (!dialog)
        return;
    // The first live dialog that stays on top is enough: with children A, T1 and T2, where T1 and
    // T2 stay on top, a new D goes before T1 and so beneath both. A dialog that stays on top
    // itself skips the search.
    Dialog* above = nullptr;
    if (!dialog->StaysOnTop())
        for (GameNode* child = GetFirstChild(); child && !above; child = child->GetSibling())
        {
            auto* other = dynamic_cast<Dialog*>(child);
            if (other && other != dialog && other->StaysOnTop() && !other->IsObsolete())
                above = other;
        }
    // Linking also clears an obsolete mark of an earlier removal; a dialog that
    // stays on top keeps the new one beneath it.
    GameTree::LinkNodeUnder(this, dialog);
    if (above)
        GameTree::LinkNodeBefore(above, dialog);
    dialog->Show();
}

void Scene::ActivateDialog(const LuaVar& value) { ActivateDialog(GetDialog(value)); }

Dialog* Scene::GetDialog(const std::string& name) const
{
    // When dialogs share a name, the one constructed first is found.
    for (const SmartPtr<Dialog>& entry : m_Dialogs)
        if (entry->GetName() == name)
            return entry.get();
    return nullptr;
}

Dialog* Scene::GetDialog(const LuaVar& value) const
{
    if (value.IsString())
        return GetDialog(static_cast<std::string>(value));
    // Scripts can hand over any object's table; only this scene's own dialogs
    // are accepted, matched by address before anything is read from them.
    void* address = ScriptAddress(value);
    if (!address)
        return nullptr;
    for (const SmartPtr<Dialog>& entry : m_Dialogs)
        if (static_cast<void*>(static_cast<GameNode*>(entry.get())) == address)
            return entry.get();
    return nullptr;
}

bool Scene::HasDialog(Dialog* dialog) const
{
    for (const SmartPtr<Dialog>& entry : m_Dialogs)
        if (entry.get() == dialog)
            return true;
    return false;
}

void Scene::RemoveDialog(Dialog* dialog)
{
    if (!dialog)
        return;
    // Held across the hide: a script hook may drop the last other count.
    SmartPtr<Dialog> keep(dialog);
    dialog->Hide();
    dialog->SetObsolete(true);
    // Searched only after the hide, because a hook may have changed the list and would leave an
    // earlier position invalid. If the hook already removed the dialog, nothing is found.
    for (SmartPtr<Dialog>* entry = m_Dialogs.begin(); entry != m_Dialogs.end(); ++entry)
        if (entry->get() == dialog)
        {
            m_Dialogs.erase(entry, entry + 1);
            break;
        }
}

// An unknown name gives null, which the other overload ignores.
void Scene::RemoveDialog(const std::string& name) { RemoveDialog(GetDialog(name)); }

void Scene::RemoveAllDialogs()
{
    // Hooks run by a hide may open or remove dialogs; walk a copy.
    TZVector<SmartPtr<Dialog>> dialogs = m_Dialogs;
    for (const SmartPtr<Dialog>& dialog : dialogs)
    {
        // The copy holds a count on each dialog, so none is destroyed during its own hide even if
        // a hook removes it from m_Dialogs.
        dialog->Hide();
        dialog->SetObsolete(true);
    }
    m_Dialogs.clear();
}
} // namespace TZ2
