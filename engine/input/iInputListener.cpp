/*
 * Gives input listeners their base behaviour: three flags, their reading and writing through Lua
 * tables, and handlers that consume nothing. Setup changes only the flags whose keys it finds, and
 * Save leaves defaults out, so a saved table restores the same state when read into a freshly
 * reset listener. Switching self input off, from Setup or directly, goes through one setter that
 * also clears the listener's transient state.
 */
#include "input/iInputListener.h"

#include "input/SceneContext.h"
#include "input/InputHandler.h"
#include "script/LuaVar.h"

namespace TZ2
{
namespace
{
// Save writes the spelling after the bar, through the SAVE_ constants below.
const char* const KEY_INPUT_ACTIVE = "inputactive|inputActive";
const char* const KEY_SELF_INPUT_ACTIVE = "selfinputactive|selfInputActive";
const char* const KEY_CHILDREN_INPUT_ACTIVE = "childreninputactive|childrenInputActive";
const char* const KEY_MODAL = "modal";
const char* const SAVE_INPUT_ACTIVE = "inputActive";
const char* const SAVE_SELF_INPUT_ACTIVE = "selfInputActive";
const char* const SAVE_CHILDREN_INPUT_ACTIVE = "childrenInputActive";
} // namespace

iInputListener::iInputListener() : m_SelfInputActive(true), m_ChildrenInputActive(true), m_Modal(false) {}

iInputListener::~iInputListener()
{
    // Without a context or a handler nobody is told. The subclass parts are already destroyed
    // here, so a virtual call on this pointer would reach only the base versions.
    std::shared_ptr<SceneContext> context = GetSceneContext();
    if (std::shared_ptr<InputHandler> handler = context ? context->GetInputHandler() : nullptr)
        handler->ListenerDestroyed(this);
}

void iInputListener::Reset()
{
    m_SelfInputActive = true;
    m_ChildrenInputActive = true;
    m_Modal = false;
}

void iInputListener::Setup(const LuaVar& table)
{
    bool value = false;
    // The general key is read first so that the specific ones can override it: inputActive = false
    // with childrenInputActive = true leaves self off and children on.
    if (table.QueryKey(KEY_INPUT_ACTIVE, value))
    {
        SetInputListenerActive(value);
        m_ChildrenInputActive = value;
    }
    if (table.QueryKey(KEY_SELF_INPUT_ACTIVE, value))
        SetInputListenerActive(value);
    if (table.QueryKey(KEY_CHILDREN_INPUT_ACTIVE, value))
        m_ChildrenInputActive = value;
    if (table.QueryKey(KEY_MODAL, value))
        m_Modal = value;
}

void iInputListener::Save(LuaVar& table) const
{
    // Both flags off collapse into the one key that Setup expands to both again; a single flag off
    // writes just its own key.
    if (!m_SelfInputActive && !m_ChildrenInputActive)
    {
        table[SAVE_INPUT_ACTIVE] = false;
    }
    else
    {
        if (!m_SelfInputActive)
            table[SAVE_SELF_INPUT_ACTIVE] = false;
        if (!m_ChildrenInputActive)
            table[SAVE_CHILDREN_INPUT_ACTIVE] = false;
    }
    if (m_Modal)
        table[KEY_MODAL] = true;
}

bool iInputListener::OnKeyDown(const KeyboardMessageData&) { return false; }
bool iInputListener::OnKeyUp(const KeyboardMessageData&) { return false; }
bool iInputListener::OnKeyTyped(const KeyboardMessageData&) { return false; }
bool iInputListener::OnMouseMoved(const MouseMessageData&) { return false; }
bool iInputListener::OnMouseLeftDown(const MouseMessageData&) { return false; }
bool iInputListener::OnMouseLeftUp(const MouseMessageData&) { return false; }
bool iInputListener::OnMouseMiddleDown(const MouseMessageData&) { return false; }
bool iInputListener::OnMouseMiddleUp(const MouseMessageData&) { return false; }
bool iInputListener::OnMouseRightDown(const MouseMessageData&) { return false; }
bool iInputListener::OnMouseRightUp(const MouseMessageData&) { return false; }
bool iInputListener::OnMouseScroll(const ScrollMessageData&) { return false; }
bool iInputListener::OnMouseLeave() { return false; }
bool iInputListener::OnScale(const ScaleMessageData&) { return false; }
void iInputListener::ResetInputState() {}

void iInputListener::SetInputListenerActive(bool active)
{
    // Without this return a repeated false would run ResetInputState again.
    if (active == m_SelfInputActive)
        return;
    // Stored before the reset, so an override of ResetInputState already sees the listener as
    // inactive.
    m_SelfInputActive = active;
    if (!active)
        ResetInputState();
}
} // namespace TZ2
