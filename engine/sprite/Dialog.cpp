/*
 * Runs a modal window sprite from its creation by a factory to its removal from a scene.
 * Components hang under a content node, and their callbacks come back through one static function
 * that derives a command string and hands it to Lua first and native code second. The children
 * take no input until Show turns it on; Hide and a running drag turn it off again. Render calls
 * Update before it draws, and there a painter, if one is set, fills an image of the dialog's size,
 * so the size setters do no painting. The mouse handlers share one drag state that goes from idle
 * to pressed to dragging and back.
 */
#include "sprite/Dialog.h"

#include <cmath>

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "core/TestEvents.h"
#include "framework/Application.h"
#include "node/GameTree.h"
#include "window/GameWindow.h"
#include "input/MouseMessageData.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageFrame.h"
#include "graphics/Renderer.h"
#include "io/PropertyNode.h"
#include "io/PropertyVector.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "script/LuaTableRef.h"
#include "sprite/AbstractPainter.h"
#include "sprite/Button.h"

namespace TZ2
{
namespace
{
// A press becomes a drag once the mouse has moved further than this, squared.
const float DRAG_THRESHOLD_SQUARED = 18.0f;
const char* const BACKGROUND_IMAGE_NAME = "Dialog background";

class DialogFactory : public Factory
{
public:
    // The manager is kept weakly and locked anew for each dialog. Once it has gone, dialogs are
    // still built, but with an empty manager, and CloseDialog then has only the parent chain to
    // find a scene by.
    explicit DialogFactory(const std::shared_ptr<SceneManager>& sceneManager) : m_SceneManager(sceneManager) {}

    SmartPtr<GameNode> CreateObject(AbstractProperty* property) override
    {
        SmartPtr<Dialog> dialog(new Dialog(m_SceneManager.lock()));
        dialog->SetProperties(StaticGetPropertyNode(property));
        return dialog;
    }

    SmartPtr<GameNode> CreateObject(const LuaVar& table) override
    {
        SmartPtr<Dialog> dialog(new Dialog(m_SceneManager.lock()));
        dialog->Setup(table);
        return dialog;
    }

private:
    std::weak_ptr<SceneManager> m_SceneManager;
};
} // namespace

std::shared_ptr<Factory> Dialog::Factory(std::shared_ptr<SceneManager> sceneManager)
{
    return std::make_shared<DialogFactory>(sceneManager);
}

// Both requested sizes start at -1 so that a first request, even one for 0, differs from the
// stored value and gets past the early return of the setters. The content node is created here but
// has no parent until LinkContentNode runs.
Dialog::Dialog(std::shared_ptr<SceneManager> sceneManager)
    : Sprite(), iInputListener(), m_SceneManager(sceneManager), m_LastMousePosition(0, 0), m_PressPosition(0, 0),
      m_DragState(DIALOG_DRAG_IDLE), m_CoverColor(0, 0, 0, 0), m_RequestedWidth(-1), m_RequestedHeight(-1),
      m_AutoEnlarge(true), m_AutoCenter(false), m_Movable(false), m_Software(true),
      m_ContentNode(new GameNode(std::string()))
{
    m_SelfInputActive = true;
    m_ChildrenInputActive = false;
    m_Modal = true;
    InitializeDialogLua();
}

Dialog::~Dialog()
{
    m_ContentNode.reset();
    m_PropertyNode.reset();
    m_Painter.reset();
    m_SceneManager.reset();
}

void Dialog::LinkContentNode()
{
    // The parent test makes repeated calls harmless: a content node that already hangs somewhere
    // is not linked a second time.
    if (m_ContentNode && !m_ContentNode->GetParent())
        GameTree::LinkNodeUnder(this, m_ContentNode.get());
}

// ---- Components and commands ----

void Dialog::AddComponent(GameNode* node, bool bind)
{
    if (!node || !m_ContentNode)
        return;
    GameTree::LinkNodeUnder(m_ContentNode.get(), node);
    if (!bind)
        return;
    // Widgets that already report elsewhere keep their callback and target.
    GameTree::Traverse(node, [this](GameNode* each) {
        iGuiMethod* widget = dynamic_cast<iGuiMethod*>(each);
        if (widget && !widget->GetFunction())
        {
            // Target and function are set as a pair, because HandleCommand_Callback casts its
            // target back to a Dialog and drops the command when that fails.
            widget->SetTargetObject(this);
            widget->SetFunction(&Dialog::HandleCommand_Callback);
        }
        return false;
    });
}

void Dialog::AddComponents(const std::shared_ptr<PropertyVector>& list, bool bind)
{
    ObjectFactory* factory = g_App ? g_App->m_ObjectFactory.get() : nullptr;
    if (!list || !factory)
        return;
    for (int i = 0; i < list->GetCount(); ++i)
    {
        // The local pointer holds the new component until AddComponent has linked it. An entry for
        // which the factory returns null is skipped there, and the loop goes on.
        SmartPtr<GameNode> component = factory->CreateObject(list->GetProp(i));
        AddComponent(component.get(), bind);
    }
}

GameNode* Dialog::BindComponent(const std::string& name, Callback fn)
{
    return BindComponent(GetChild(name, true), fn);
}

GameNode* Dialog::BindComponent(const std::string& name, BaseObject* target, Callback fn)
{
    return BindComponent(GetChild(name, true), target, fn);
}

GameNode* Dialog::BindComponent(GameNode* node, Callback fn)
{
    // A null node fails the cast like a node that is no widget, so the result of a failed name
    // lookup can be passed straight in. Either way the node comes back unchanged.
    if (iGuiMethod* widget = dynamic_cast<iGuiMethod*>(node))
        widget->SetFunction(fn);
    return node;
}

GameNode* Dialog::BindComponent(GameNode* node, BaseObject* target, Callback fn)
{
    if (iGuiMethod* widget = dynamic_cast<iGuiMethod*>(node))
    {
        widget->SetTargetObject(target);
        widget->SetFunction(fn);
    }
    return node;
}

// Works on any node of that name, not just on buttons: the click handler is stored first and the
// cast to Button comes last. A null result can therefore also mean that a node of another type was
// found and given the handler.
Button* Dialog::BindButton(const std::string& name, std::function<void()> call)
{
    GameNode* node = GetChild(name, true);
    if (!node)
        return nullptr;
    // A script "onClick" wins over the native callback, so the call runs on a click.
    LuaVar table = node->GetLuaTable();
    if (table.IsTable())
        table[PROP_ON_CLICK] = call;
    return dynamic_cast<Button*>(node);
}

const std::string& Dialog::GetComponentName(BaseObject* object)
{
    // The result is a reference, so the empty text has to outlive the call; a static does.
    static const std::string empty;
    const GameNode* node = dynamic_cast<const GameNode*>(object);
    return node ? node->GetName() : empty;
}

void Dialog::HandleCommand_Callback(BaseObject* target, BaseObject* sender)
{
    Dialog* dialog = dynamic_cast<Dialog*>(target);
    if (!dialog)
        return;
    std::string command;
    LuaVar senderTable;
    if (Sprite* sprite = dynamic_cast<Sprite*>(sender))
    {
        // An explicit command wins over the node name. A sprite named "ok" with no command sends
        // "ok"; with the command "accept" it sends "accept".
        command = sprite->GetCommand().empty() ? sprite->GetName() : sprite->GetCommand();
        senderTable = sprite->GetLuaTable();
    }
    else if (GameNode* node = dynamic_cast<GameNode*>(sender))
    {
        command = node->GetName();
        senderTable = node->GetLuaTable();
    }
    else
    {
        Platform::OutputDebugString("Dialog '" + dialog->GetName() + "': a command from " +
                                    (sender ? "an object that is no node" : "no sender") + " is dropped\n");
        return;
    }

    // The script sees the command first; the native handler always runs after it.
    const LuaVar& table = dialog->GetLuaTable();
    // The script handler gets the dialog's table, the command and the sender's table. Its return
    // value is not looked at, so it can't hold the command back from the native handler.
    const LuaVar handler = table.QueryVar(PROP_HANDLE_COMMAND);
    if (handler.IsFunction())
        handler(table, command, senderTable);
    dialog->HandleCommand(command, sender);
}

void Dialog::CloseDialog_Callback(BaseObject* target, BaseObject*)
{
    if (Dialog* dialog = dynamic_cast<Dialog*>(target))
        dialog->CloseDialog();
}

// ---- Showing and closing ----

void Dialog::CallScriptHook(const char* name)
{
    // The function is looked up at each call, so a script may add, replace or remove a hook while
    // the dialog exists.
    const LuaVar hook = m_LuaTable.QueryVar(name);
    if (hook.IsFunction())
        hook(m_LuaTable);
}

void Dialog::Show()
{
    ResourceManager* resources = g_App ? g_App->m_ResourceManager.get() : nullptr;
    // The Lua background is applied first and the one from the property node second, so when both
    // load, the property node's image stays.
    const LuaVar background = m_LuaTable.QueryVar(PROP_LUA_BACKGROUND);
    if (background.IsString())
    {
        const std::string name = background;
        if (std::shared_ptr<Image> image = resources ? resources->GetImage(name) : nullptr)
            SetImage(image);
        else
            Platform::OutputDebugString("Dialog '" + GetName() + "': no background image '" + name + "'\n");
    }
    // Here the image is looked up by name within a section, so both keys must be present; one
    // alone is ignored.
    if (m_PropertyNode && m_PropertyNode->HasProperty(PROP_BACKGROUND) && m_PropertyNode->HasProperty(PROP_SECTION))
    {
        const std::string name = m_PropertyNode->GetPropString(PROP_BACKGROUND);
        const std::string section = m_PropertyNode->GetPropString(PROP_SECTION);
        if (std::shared_ptr<Image> image = resources ? resources->GetImage(name, section) : nullptr)
            SetImage(image);
        else
            Platform::OutputDebugString("Dialog '" + GetName() + "': no background image '" + name +
                                        "' in section '" + section + "'\n");
    }
    // Centring follows the background images so that it works with the size the dialog has after
    // them. Input is switched on before the hooks, which leaves a hook free to switch it off
    // again.
    DoAutoCenter();
    SetChildrenInputActive(true);
    CallScriptHook(PROP_ON_SHOW);
    OnShow();
    if (TestEventsOn())
        TestEvent("shown " + GetName());
}

void Dialog::Hide()
{
    SetChildrenInputActive(false);
    CallScriptHook(PROP_ON_HIDE);
    OnHide();
    if (TestEventsOn())
        TestEvent("hidden " + GetName());
}

void Dialog::OnShow() {}

void Dialog::OnHide() {}

void Dialog::CloseDialog()
{
    // The scene that holds the dialog drops it from its list; the scene in
    // front may be another one, or a transition.
    Scene* owner = nullptr;
    // Walks up from the parent and stops at the nearest scene. The manager's current scene is used
    // only when no ancestor is one.
    for (GameNode* node = GetParent(); node && !owner; node = node->GetParent())
        owner = dynamic_cast<Scene*>(node);
    if (!owner)
        if (std::shared_ptr<SceneManager> manager = m_SceneManager.lock())
            owner = manager->GetCurrentScene();
    if (owner)
        owner->RemoveDialog(this);
    else
        Platform::OutputDebugString("Dialog '" + GetName() + "': no scene to close it\n");
}

void Dialog::DoAutoCenter()
{
    if (!m_AutoCenter)
        return;
    GameWindow* window = g_App ? g_App->m_GameWindow.get() : nullptr;
    if (!window)
        return;
    // Rounds down to whole pixels: a dialog 400 wide in a window 801 wide gets x = floor(200.5) =
    // 200. A dialog larger than the window gets a negative position and sticks out evenly: 900 in
    // 800 gives -50.
    SetLocation(std::floor(0.5f * (window->GetWidth() - GetWidth())),
                std::floor(0.5f * (window->GetHeight() - GetHeight())));
}

// ---- Size and painter ----

void Dialog::SetWidth(float width)
{
    // Compares with the last request, not with the actual width. If 200 was asked for and the
    // painter made it 224, asking for 200 again changes nothing, while asking for 224 counts as a
    // new request.
    if (width == m_RequestedWidth)
        return;
    m_RequestedWidth = width;
    Sprite::SetWidth(m_AutoEnlarge && m_Painter ? m_Painter->GetPreferredWidth(width) : width);
}

void Dialog::SetHeight(float height)
{
    if (height == m_RequestedHeight)
        return;
    m_RequestedHeight = height;
    Sprite::SetHeight(m_AutoEnlarge && m_Painter ? m_Painter->GetPreferredHeight(height) : height);
}

void Dialog::SetAutoEnlarge(bool autoEnlarge)
{
    m_AutoEnlarge = autoEnlarge;
}

void Dialog::SetPainter(std::shared_ptr<AbstractPainter> painter)
{
    // Setting the same painter again returns before the repaint mark, so it costs no new paint.
    if (painter == m_Painter)
        return;
    m_Painter = std::move(painter);
    if (m_Painter)
        m_Painter->SetNeedsRepaint(true);
}

void Dialog::Update()
{
    if (!m_Painter)
        return;
    std::shared_ptr<ImageFrame> frame;
    if (m_Image)
    {
        // The first frame serves as the canvas. An image whose frame is missing or has no area
        // ends the update and is not replaced; only a missing image or a frame of another size
        // leads to a new one.
        frame = m_Image->GetFrame(0);
        if (!frame || frame->GetWidth() == 0 || frame->GetHeight() == 0)
            return;
    }
    const bool needsImage = !frame || static_cast<float>(frame->GetWidth()) != GetWidth() ||
                            static_cast<float>(frame->GetHeight()) != GetHeight();
    if (needsImage)
    {
        Renderer* renderer = g_App ? g_App->m_Renderer.get() : nullptr;
        if (!renderer)
            return;
        const int width = static_cast<int>(GetWidth());
        const int height = static_cast<int>(GetHeight());
        SetImage(m_Software ? renderer->CreateImageManaged(BACKGROUND_IMAGE_NAME, width, height, 1, 1, false, false)
                            : renderer->CreateImageUnmanaged(BACKGROUND_IMAGE_NAME, width, height, true, 1, 1, false));
        // The new image holds nothing of the old painting, so it needs a paint even when the
        // painter itself has not changed. The frame is fetched again because the old one belongs
        // to the replaced image.
        m_Painter->SetNeedsRepaint(true);
        frame = m_Image ? m_Image->GetFrame(0) : nullptr;
    }
    // A failed paint keeps the mark, so the next frame tries again.
    if (m_Painter->NeedsRepaint() && frame && m_Painter->Render(*frame))
        m_Painter->SetNeedsRepaint(false);
}

void Dialog::Render(Graphics& graphics)
{
    // Must come before the drawing, so that a resized or repainted background shows in this same
    // frame. The cover is then filled ahead of Sprite::Render, which puts it beneath the dialog.
    Update();
    if (m_CoverColor.a > 0)
    {
        GameWindow* window = g_App ? g_App->m_GameWindow.get() : nullptr;
        if (window)
        {
            graphics.ResetSettings();
            graphics.SetColorAndAlpha(m_CoverColor ^ GetColor().a);
            // The whole window, wherever the dialog is.
            graphics.SetTransformation(Matrix3x3());
            graphics.FillRect(Rectangle_t<float>(0, 0, static_cast<float>(window->GetWidth()),
                                                 static_cast<float>(window->GetHeight())));
            graphics.PopTransformation();
        }
    }
    Sprite::Render(graphics);
}

// ---- Input ----

bool Dialog::HandlesInput() const
{
    return true;
}

void Dialog::ResetInputState()
{
    m_DragState = DIALOG_DRAG_IDLE;
}

void Dialog::DragTo(const MouseMessageData& data)
{
    // Moves by the difference to the last position: from (100, 100) to (106, 97) shifts the dialog
    // by +6 and -3. Storing the new position afterwards keeps a step from being counted twice.
    SetLocation(GetX() + (data.x - m_LastMousePosition.x), GetY() + (data.y - m_LastMousePosition.y));
    m_LastMousePosition = Point_t<float>(data.x, data.y);
}

bool Dialog::OnMouseLeftDown(const MouseMessageData& data)
{
    if (!IsInside(data.x, data.y))
        return false;
    // A dialog that can't be moved still claims a press inside it, but starts no drag.
    if (!m_Movable)
        return true;
    m_DragState = DIALOG_DRAG_PRESSED;
    m_LastMousePosition = Point_t<float>(data.x, data.y);
    // The press position stays fixed to measure the threshold, while the last position follows the
    // drag.
    m_PressPosition = m_LastMousePosition;
    return true;
}

bool Dialog::OnMouseMoved(const MouseMessageData& data)
{
    if (m_DragState == DIALOG_DRAG_PRESSED)
    {
        const float dx = data.x - m_PressPosition.x;
        const float dy = data.y - m_PressPosition.y;
        // The limit itself is still no drag: an offset of (3, 3) gives 18 and stays a press, (4,
        // 2) gives 20 and starts the drag. The last position is not updated while waiting, so the
        // first step makes up the whole way since the press and the grabbed point stays under the
        // mouse.
        if (dx * dx + dy * dy <= DRAG_THRESHOLD_SQUARED)
            return false;
        // Widgets get no input while the dialog moves; OnMouseLeftUp turns it on again when the
        // drag ends.
        SetChildrenInputActive(false);
        m_DragState = DIALOG_DRAG_DRAGGING;
    }
    if (m_DragState == DIALOG_DRAG_DRAGGING)
        DragTo(data);
    return false;
}

bool Dialog::OnMouseLeftUp(const MouseMessageData& data)
{
    switch (m_DragState)
    {
    case DIALOG_DRAG_PRESSED:
        m_DragState = DIALOG_DRAG_IDLE;
        // A release without a drag is claimed only inside the dialog, whereas the end of a drag is
        // claimed wherever the mouse is.
        return IsInside(data.x, data.y);
    case DIALOG_DRAG_DRAGGING:
        SetChildrenInputActive(true);
        m_DragState = DIALOG_DRAG_IDLE;
        return true;
    default:
        return false;
    }
}
} // namespace TZ2
