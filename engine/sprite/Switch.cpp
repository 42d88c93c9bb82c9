/*
 * Turns a button into a toggle. A mouse release, SetProperties and Setup all change the checked
 * state through SetChecked, which first walks g_GlobalSwitches to uncheck the group's partners,
 * then sets the state bit and calls the Lua handler. The constructor and destructor keep that
 * shared list in step with the live switches. UpdateVisualState shows the bit as an offset on the
 * button's own frame.
 */
#include "sprite/Switch.h"

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "graphics/Image.h"
#include "io/AbstractProperty.h"
#include "input/MouseMessageData.h"
#include "io/PropertyNode.h"

namespace TZ2
{
namespace
{
// Marks a switch that stands alone; any other id, 0 included, forms a group.
const int NO_GROUP = -1;
const int SIX_FRAMES = 6;
} // namespace

TZVector<Switch*> Switch::g_GlobalSwitches;

std::shared_ptr<Factory> Switch::Factory()
{
    return std::make_shared<NodeFactory<Switch>>();
}

Switch::Switch(float x, float y, std::shared_ptr<Image> image, BaseObject* target, Function callback)
    : Button(x, y, std::move(image), target, callback), m_GroupId(NO_GROUP)
{
    g_GlobalSwitches.push_back(this);
}

Switch::~Switch()
{
    // The list holds plain pointers, so the entry has to go with the object; a later group walk
    // would otherwise follow it to a dead switch.
    g_GlobalSwitches.remove(g_GlobalSwitches.begin(), g_GlobalSwitches.end(), this);
}

void Switch::Reset()
{
    Button::Reset();
    m_GroupId = NO_GROUP;
    m_ExtraClickArea = WeakPtr<Sprite>();
}

bool Switch::IsValidFrameCount(int count) const
{
    // Seven is refused because a checked, disabled switch needs index 7 (3 + 4).
    return count == SIX_FRAMES || count >= 8;
}

void Switch::UpdateVisualState()
{
    // The button's pass has to set the plain frame first, since the offset is added to whatever
    // frame is current. A checked, pressed switch goes from 2 to 5 with six frames and to 6 with
    // eight.
    Button::UpdateVisualState();
    const bool sixFrames = m_Image && m_Image->GetFrameCount() == SIX_FRAMES;
    int frame = GetCurrentFrame();
    // The six-frame layout has no disabled frames: a disabled switch shows the
    // normal frame of its checked state.
    if (sixFrames && HasState(BUTTON_DISABLED))
        frame = 0;
    if (IsChecked())
        frame += sixFrames ? 3 : 4;
    SetCurrentFrame(frame);
}

void Switch::SetChecked(bool checked)
{
    if (checked == IsChecked())
        return;
    // Only checking walks the group, so the calls with false below do not walk it again. Partners
    // run their handlers while this switch is still unchecked.
    if (checked && m_GroupId != NO_GROUP)
    {
        // Copied: a partner's script may build or drop switches.
        const TZVector<Switch*> all(g_GlobalSwitches);
        for (Switch* other : all)
        {
            if (other != this && other->m_GroupId == m_GroupId && g_GlobalSwitches.contains(other))
                other->SetChecked(false);
        }
    }
    SetState(BUTTON_CHECKED, checked);
    if (m_LuaTable.IsTable())
        TryExecuteLuaFunc(m_LuaTable.QueryVar(PROP_CHECKED_CHANGED), this);
}

bool Switch::IsInside(float x, float y)
{
    if (Button::IsInside(x, y))
        return true;
    SmartPtr<Sprite> area = m_ExtraClickArea.lock();
    return area && area->IsVisible() && area->IsInside(x, y);
}

// Only a release inside an enabled switch that was pressed is consumed; the pressed flags are
// cleared on every path.
bool Switch::OnMouseLeftUp(const MouseMessageData& data)
{
    const bool hit = IsInside(data.x, data.y);
    bool consumed = false;
    if (!hit)
    {
        SetState(BUTTON_HOVER, false);
    }
    else if (HasState(BUTTON_DISABLED))
    {
        PlaySound(SOUND_ID_DISABLED);
        SetState(BUTTON_HOVER, true);
    }
    else if (!HasState(BUTTON_PRESSED))
    {
        SetState(BUTTON_HOVER, true);
    }
    else
    {
        // A checked member of a group stays checked: nothing but the Lua handler runs.
        if (m_GroupId == NO_GROUP || !IsChecked())
        {
            SetChecked(!IsChecked());
            TryExecuteMethod(this);
            // The state is read after the native callback, so a callback that changes it also
            // changes which sound plays.
            PlaySound(IsChecked() ? SOUND_ID_ON : SOUND_ID_OFF);
        }
        TryExecuteLuaFunc(GetLuaTable().QueryVar(PROP_ON_CLICK), this);
        SetState(BUTTON_HOVER, false);
        consumed = true;
    }
    m_PressedByKey = false;
    SetState(BUTTON_PRESSED, false);
    return consumed;
}

void Switch::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    Button::SetProperties(node);
    // The group comes before the checked state, because SetChecked needs the id to uncheck the
    // partners. Of two nodes in group 3 that both load as checked, the later one wins.
    if (node->HasProperty(PROP_GROUPID))
        SetGroupId(AbstractProperty::AsInt(node->GetProp(PROP_GROUPID)));
    if (node->HasProperty(PROP_CHECKED))
        SetChecked(AbstractProperty::AsBool(node->GetProp(PROP_CHECKED)));
    if (node->HasProperty(PROP_SOUND_ON))
        SetSoundId(SOUND_ID_ON, node->GetPropString(PROP_SOUND_ON));
    if (node->HasProperty(PROP_SOUND_OFF))
        SetSoundId(SOUND_ID_OFF, node->GetPropString(PROP_SOUND_OFF));
}

void Switch::Setup(const LuaVar& table)
{
    Button::Setup(table);
    int group = NO_GROUP;
    if (table.QueryKey(PROP_LUA_GROUP, group))
        SetGroupId(group);
    bool checked = false;
    if (table.QueryKey(PROP_CHECKED, checked))
        SetChecked(checked);
    std::string name;
    if (table.QueryKey(PROP_LUA_SOUND_ON, name))
        SetSoundId(SOUND_ID_ON, name);
    if (table.QueryKey(PROP_LUA_SOUND_OFF, name))
        SetSoundId(SOUND_ID_OFF, name);
}

void Switch::Save(LuaVar& target) const
{
    Button::Save(target);
    if (m_GroupId != NO_GROUP)
        target[PROP_LUA_GROUP] = m_GroupId;
    if (IsChecked())
        target[PROP_CHECKED] = true;
    const char* const keys[][2] = {{SOUND_ID_ON, PROP_SAVE_SOUND_ON}, {SOUND_ID_OFF, PROP_SAVE_SOUND_OFF}};
    for (const auto& key : keys)
    {
        const auto entry = m_Sounds.find(key[0]);
        if (entry != m_Sounds.end() && !entry->second.empty())
            target[key[1]] = entry->second;
    }
}
} // namespace TZ2
