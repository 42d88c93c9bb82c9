// The text field's data forms: property nodes and Lua tables.
#include <cstdint>
#include <string>

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "io/AbstractProperty.h"
#include "io/PropertyNode.h"
#include "io/PropertyValue.h"
#include "sprite/Label.h"
#include "sprite/LabelInput.h"
#include "sprite/SpriteImages.h"

namespace TZ2
{
namespace
{
// The readers here fetch the property by key without testing for it, so callers ask HasProperty
// first; an absent key then keeps the field's present value.
int IntOf(PropertyNode* node, const char* key)
{
    return AbstractProperty::AsInt(node->GetProp(key));
}

float FloatOf(PropertyNode* node, const char* key)
{
    return AbstractProperty::AsFloat(node->GetProp(key));
}

// Colours may be written 0xRRGGBB or wider: read wide and keep the low 32 bits.
uint32_t ColorOf(PropertyNode* node, const char* key)
{
    // A missing property, or one that is not a PropertyValue, fails the cast and reads as 0. Bits
    // above the low 32 are dropped: 0x1FF112233 becomes 0xFF112233.
    const PropertyValue* value = dynamic_cast<const PropertyValue*>(node->GetProp(key));
    return value ? static_cast<uint32_t>(value->ToLong()) : 0u;
}

// A label built from a child node of the description; null when the node
// builds something else.
SmartPtr<Label> LabelFromNode(PropertyNode* node, const char* key)
{
    // Without a factory there is nothing to build with. SetProperties takes the null as "no new
    // label" and keeps the one it has.
    if (!g_App || !g_App->m_ObjectFactory)
        return nullptr;
    return safe_dynamic_cast<Label>(g_App->m_ObjectFactory->CreateObject(node->GetProp(key)));
}

// The label a script value gives: a label's script object, or a description
// table built through the object factory. Null for anything else.
SmartPtr<Label> LabelFromScript(const LuaVar& value)
{
    // Script objects are tried first. A node that is not a label ends here as null and is not read
    // as a description afterwards.
    GameNode* object = nullptr;
    if (value.Query(object))
        return SmartPtr<Label>(dynamic_cast<Label*>(object));
    if (!value.IsTable() || !g_App || !g_App->m_ObjectFactory)
        return nullptr;
    return safe_dynamic_cast<Label>(g_App->m_ObjectFactory->CreateObject(value));
}
} // namespace

// Reads the property form. Text, limits, offsets and selection colours go straight into the
// fields, where Setup passes the text and the limits through setters. ShowText and
// UpdateCursorSpritePosition therefore have to be called by hand here.
void LabelInput::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    Sprite::SetProperties(node);

    if (node->HasProperty(PROP_MAX_LENGTH))
        m_MaxLength = IntOf(node, PROP_MAX_LENGTH);
    if (node->HasProperty(PROP_TEXT))
    {
        // Data is taken as it is: no filter, no limit, no callback.
        m_Text = node->GetPropString(PROP_TEXT);
        ShowText();
    }
    if (node->HasProperty(PROP_CURSOR_X))
        m_CursorOffsetX = FloatOf(node, PROP_CURSOR_X);
    if (node->HasProperty(PROP_CURSOR_Y))
        m_CursorOffsetY = FloatOf(node, PROP_CURSOR_Y);
    if (node->HasProperty(PROP_MAX_WIDTH))
        m_MaxStringWidth = IntOf(node, PROP_MAX_WIDTH);
    if (node->HasProperty(PROP_SEL_COLOR))
        m_SelectionColor.SetRGB(ColorOf(node, PROP_SEL_COLOR));
    if (node->HasProperty(PROP_SEL_BORDER_COLOR))
        m_SelectionBorderColor.SetRGB(ColorOf(node, PROP_SEL_BORDER_COLOR));
    if (node->HasProperty(PROP_SEL_ALPHA))
    {
        // Read after the colour, so that a given alpha holds whatever SetRGB did to it. Writing
        // the component directly bypasses SetRGB, so the hex value has to be brought into step
        // afterwards.
        m_SelectionColor.a = FloatOf(node, PROP_SEL_ALPHA);
        m_SelectionColor.UpdateHexValue();
    }
    if (node->HasProperty(PROP_SEL_BORDER_ALPHA))
    {
        m_SelectionBorderColor.a = FloatOf(node, PROP_SEL_BORDER_ALPHA);
        m_SelectionBorderColor.UpdateHexValue();
    }
    if (node->HasProperty(PROP_LEFT_OFFSET))
        m_Offsets.left = IntOf(node, PROP_LEFT_OFFSET);
    if (node->HasProperty(PROP_RIGHT_OFFSET))
        m_Offsets.right = IntOf(node, PROP_RIGHT_OFFSET);
    if (node->HasProperty(PROP_TOP_OFFSET))
        m_Offsets.top = IntOf(node, PROP_TOP_OFFSET);
    if (node->HasProperty(PROP_BOTTOM_OFFSET))
        m_Offsets.bottom = IntOf(node, PROP_BOTTOM_OFFSET);
    // The image is found by name within a section, so either key without the other is ignored.
    if (node->HasProperty(PROP_CURSORIMAGE) && node->HasProperty(PROP_SECTION))
        SetCursorImage(FindImage(node->GetPropString(PROP_CURSORIMAGE), node->GetPropString(PROP_SECTION)));
    if (node->HasProperty(PROP_DURATIONON))
    {
        // One time serves both phases when the off time is missing: an on time of 500 alone gives
        // 500 and 500. An off time without an on time is ignored.
        const int on = IntOf(node, PROP_DURATIONON);
        SetBlinkDuration(on, node->HasProperty(PROP_DURATIONOFF) ? IntOf(node, PROP_DURATIONOFF) : on);
    }
    if (node->HasProperty(PROP_NODE_LABEL))
    {
        // A description that builds no label leaves the present one in place.
        if (SmartPtr<Label> label = LabelFromNode(node, PROP_NODE_LABEL))
        {
            TakeLabel(m_Label, label, true);
            // The text may have been shown before this label was taken, so it has to be shown
            // again.
            ShowText();
        }
    }
    if (node->HasProperty(PROP_NODE_CAPTION))
    {
        if (SmartPtr<Label> caption = LabelFromNode(node, PROP_NODE_CAPTION))
            TakeLabel(m_Caption, caption, true);
    }
    UpdateCursorSpritePosition();
    ReportMissingLabel();
}

// Reads the Lua form. The order of the keys matters: the label is taken before the text is set,
// and the text goes in before the filter, the width and the length of the same table are applied.
void LabelInput::Setup(const LuaVar& table)
{
    Sprite::Setup(table);
    iInputListener::Setup(table);

    const LuaVar label = table.QueryVar(PROP_NODE_LABEL);
    if (label.IsTable())
        TakeLabel(m_Label, LabelFromScript(label), false);
    const LuaVar caption = table.QueryVar(PROP_NODE_CAPTION);
    if (caption.IsTable())
        TakeLabel(m_Caption, LabelFromScript(caption), false);

    const LuaVar image = table.QueryVar(PROP_LUA_CURSORIMAGE);
    std::string section;
    std::shared_ptr<Image> given;
    // An image handed over directly needs no section; a name does, and without one the cursor
    // image stays as it was.
    if (image.IsLightUserData())
    {
        if (ImageFromScriptValue(image, PROP_LUA_CURSORIMAGE, given))
            SetCursorImage(given);
    }
    else if (image.IsString() && table.QueryKey(PROP_SECTION, section))
        SetCursorImage(FindImage(static_cast<std::string>(image), section));

    // One string serves three keys in turn. It is used only when QueryKey reports a find, so a
    // value left by an earlier key is not taken for the next.
    UTF8String text;
    if (table.QueryKey(PROP_TEXT, text))
        ChangeInputText(text, false);
    if (table.QueryKey(PROP_FILTER, text))
        SetFilter(text);
    bool flag = false;
    if (table.QueryKey(PROP_FOCUSED, flag))
        SetFocus(flag);
    if (table.QueryKey(PROP_PASSWORD, flag))
        SetPasswordMode(flag);
    if (table.QueryKey(PROP_PASSWORD_MASK, text))
        SetPasswordMask(text);
    int number = 0;
    if (table.QueryKey(PROP_LUA_MAXWIDTH, number))
        SetMaxStringWidth(number);
    if (table.QueryKey(PROP_LUA_MAX_LENGTH, number))
        SetMaxLength(number);
    // The results are not checked: this relies on QueryKey leaving its target alone when the key
    // is absent.
    table.QueryKey(PROP_LUA_LEFT_OFFSET, m_Offsets.left);
    table.QueryKey(PROP_LUA_RIGHT_OFFSET, m_Offsets.right);
    table.QueryKey(PROP_LUA_TOP_OFFSET, m_Offsets.top);
    table.QueryKey(PROP_LUA_BOTTOM_OFFSET, m_Offsets.bottom);
    const LuaVar selection = table.QueryVar(PROP_LUA_SELECTION_COLOR);
    // Color is built only from a number or a table; other types keep the present colour.
    if (selection.IsNumber() || selection.IsTable())
        m_SelectionColor.SetRGB(Color(selection));
    const LuaVar border = table.QueryVar(PROP_LUA_BORDER_COLOR);
    if (border.IsNumber() || border.IsTable())
        m_SelectionBorderColor.SetRGB(Color(border));
    // The offsets were written without a setter, so the cursor is placed once more when everything
    // is read.
    UpdateCursorSpritePosition();
    ReportMissingLabel();
}
} // namespace TZ2
