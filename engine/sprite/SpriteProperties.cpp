// The sprite's data forms: property nodes, Lua tables and the saved Lua form.
#include <cstdint>

#include "core/Keywords.h"
#include "core/ScriptObjects.h"
#include "framework/Application.h"
#include "math/Color.h"
#include "graphics/Image.h"
#include "io/BasicProperties.h"
#include "io/DescriptionContext.h"
#include "io/PropertyNode.h"
#include "io/PropertyStore.h"
#include "io/PropertyValue.h"
#include "modifier/AnimTree.h"
#include "modifier/ModifierFrame.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "script/LuaTableRef.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteImages.h"

namespace TZ2
{
namespace
{
// The callers in this file test HasProperty first, so a missing key keeps the sprite's value
// instead of being read here.
float FloatOf(PropertyNode* node, const char* key)
{
    return AbstractProperty::AsFloat(node->GetProp(key));
}

// Colours are 0xAARRGGBB, which does not fit an int: read wide and keep the low 32 bits.
uint32_t ColorOf(PropertyNode* node, const char* key)
{
    // A missing property or one of another kind gives 0, which is zero in all four channels. For
    // the wide read, 0xFF336699 is 4281558681, above the int limit of 2147483647.
    const PropertyValue* value = dynamic_cast<const PropertyValue*>(node->GetProp(key));
    return value ? static_cast<uint32_t>(value->ToLong()) : 0u;
}

// Tooltips are given as ids into the string table. Without an application or its basic properties
// the text is empty.
std::string StringTableText(const std::string& id)
{
    if (!g_App || !g_App->m_BasicProperties)
        return std::string();
    return g_App->m_BasicProperties->GetString(id);
}

// The pointer is borrowed: the application keeps ownership, so callers use it at once and do not
// store it.
ResourceManager* Resources()
{
    return g_App ? g_App->m_ResourceManager.get() : nullptr;
}
} // namespace

std::shared_ptr<Image> FindImage(const std::string& name, const std::string& section)
{
    ResourceManager* resources = Resources();
    return resources ? resources->GetImage(name, section) : std::shared_ptr<Image>();
}

std::shared_ptr<Image> FindImage(const std::string& path)
{
    ResourceManager* resources = Resources();
    return resources ? resources->GetImage(path) : std::shared_ptr<Image>();
}

std::shared_ptr<Image> ImageFromScriptObject(void* address)
{
    // Scripts get images as light user values from "getImage" and the saved
    // form; only a live image counts, shared with its owner.
    return ScriptObjects::Share<Image>(address);
}

// There are three outcomes: a live image gives true and the image, a null address gives true and
// an empty pointer, and any other address gives false. The out parameter is overwritten in each
// case, so on false it is empty, not unchanged.
bool ImageFromScriptValue(const LuaVar& value, const char* key, std::shared_ptr<Image>& out)
{
    void* const address = static_cast<void*>(value);
    out = ImageFromScriptObject(address);
    if (out || !address)
        return true;
    Platform::OutputDebugStringFormat("\"%s\": image expected, got an address that is no live image; ignored.\n", key);
    return false;
}

// Changes only what the node describes and keeps the rest. The order matters: a new image resets
// the frame to 0, so the described frame has to be read after the image.
void Sprite::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    GameNode::SetProperties(node);

    // A size far beyond any screen (or not a number) is a data mistake that
    // would reach layouts and buffers.
    for (const char* key : {PROP_WIDTH, PROP_HEIGHT})
    {
        if (!node->HasProperty(key))
            continue;
        const double size = AbstractProperty::AsDouble(node->GetProp(key));
        // Checked while still a double, before narrowing to float. A refused size keeps the old
        // one, and the loop goes on to the other dimension.
        if (!CheckDescriptionNumber(GetName(), key, size, 0.0, MAX_DESCRIBED_COORDINATE))
            continue;
        if (key == PROP_WIDTH)
            SetWidth(static_cast<float>(size));
        else
            SetHeight(static_cast<float>(size));
    }
    if (node->HasProperty(PROP_XML_ALPHA))
        SetAlpha(FloatOf(node, PROP_XML_ALPHA));
    if (node->HasProperty(PROP_COLOR))
        SetColor(Color(ColorOf(node, PROP_COLOR)));
    if (node->HasProperty(PROP_ROTATION))
        SetRotation(FloatOf(node, PROP_ROTATION));
    if (node->HasProperty(PROP_SKEW_X))
        SetSkewX(FloatOf(node, PROP_SKEW_X));
    if (node->HasProperty(PROP_SKEW_Y))
        SetSkewY(FloatOf(node, PROP_SKEW_Y));
    if (node->HasProperty(PROP_ROUND_POS))
        SetGraphicsSettingsFlag(GS_ROUND_POS, AbstractProperty::AsBool(node->GetProp(PROP_ROUND_POS)));
    if (node->HasProperty(PROP_USEALPHACHANNEL))
        SetGraphicsSettingsFlag(GS_USE_ALPHA, AbstractProperty::AsBool(node->GetProp(PROP_USEALPHACHANNEL)));
    // A common scale wins over the separate axes: with a scale of 2 and a horizontal scale of 3,
    // both axes become 2.
    if (node->HasProperty(PROP_SCALE))
    {
        const float scale = FloatOf(node, PROP_SCALE);
        SetScaleX(scale);
        SetScaleY(scale);
    }
    else
    {
        if (node->HasProperty(PROP_SCALE_X))
            SetScaleX(FloatOf(node, PROP_SCALE_X));
        if (node->HasProperty(PROP_SCALE_Y))
            SetScaleY(FloatOf(node, PROP_SCALE_Y));
    }
    if (node->HasProperty(PROP_FLIP))
    {
        const std::string flip = node->GetPropString(PROP_FLIP);
        // Flips are only switched on here. Any other word leaves the flags as they are and does
        // not clear them.
        if (flip == PROP_VAL_BOTH || flip == PROP_VAL_HORIZONTAL)
            SetFlipImageHorizontal(true);
        if (flip == PROP_VAL_BOTH || flip == PROP_VAL_VERTICAL)
            SetFlipImageVertical(true);
    }
    if (node->HasProperty(PROP_XML_BLENDMODE))
        SetBlendMode(static_cast<eBlendMode>(
            PropertyStore::ParameterToInt(node, PROP_XML_BLENDMODE, g_BlendKeywords, -1, GetBlendMode())));
    if (node->HasProperty(PROP_IMAGE))
    {
        const std::string name = node->GetPropString(PROP_IMAGE);
        // Without a section the name is looked up as scripts look it up.
        if (node->HasProperty(PROP_SECTION))
            SetImage(FindImage(name, node->GetPropString(PROP_SECTION)));
        else
            SetImage(FindImage(name));
        if (m_Image)
        {
            // The old frame index belonged to the previous image. When no image was found, neither
            // the frame nor the size is touched.
            SetCurrentFrame(0);
            if (m_AutoUpdateSize)
                FitDimension();
        }
    }
    if (node->HasProperty(PROP_CURRENTFRAME))
        SetCurrentFrame(AbstractProperty::AsInt(node->GetProp(PROP_CURRENTFRAME)));
    if (node->HasProperty(PROP_FRAME_TIME))
    {
        const int frameTime = AbstractProperty::AsInt(node->GetProp(PROP_FRAME_TIME));
        // A time of 0 or less starts nothing, and it does not stop an animation that is already
        // running.
        if (frameTime >= 1)
            StartFrameTimeAnimation(frameTime, node);
    }
    // The keyword form wins, and separate coordinates are then ignored. The pivot point below
    // follows the same rule.
    if (node->HasProperty(PROP_XML_ANCHORPOINT))
    {
        SetAnchorPoint(static_cast<eAnchorPoint>(
            PropertyStore::ParameterToInt(node, PROP_XML_ANCHORPOINT, g_AnchorKeywords, -1, m_AnchorPoint.type)));
    }
    else if (node->HasProperty(PROP_ANCHORPOINT_X) || node->HasProperty(PROP_ANCHORPOINT_Y))
    {
        // A missing coordinate becomes 0, not the current value as in the script methods: a node
        // with only y = 10 gives (0, 10).
        const float x = node->HasProperty(PROP_ANCHORPOINT_X) ? FloatOf(node, PROP_ANCHORPOINT_X) : 0.0f;
        const float y = node->HasProperty(PROP_ANCHORPOINT_Y) ? FloatOf(node, PROP_ANCHORPOINT_Y) : 0.0f;
        SetAnchorPoint(x, y);
    }
    if (node->HasProperty(PROP_XML_PIVOTPOINT))
    {
        SetPivotPoint(static_cast<eAnchorPoint>(
            PropertyStore::ParameterToInt(node, PROP_XML_PIVOTPOINT, g_AnchorKeywords, -1, m_PivotPoint.type)));
    }
    else if (node->HasProperty(PROP_PIVOTPOINT_X) || node->HasProperty(PROP_PIVOTPOINT_Y))
    {
        const float x = node->HasProperty(PROP_PIVOTPOINT_X) ? FloatOf(node, PROP_PIVOTPOINT_X) : 0.0f;
        const float y = node->HasProperty(PROP_PIVOTPOINT_Y) ? FloatOf(node, PROP_PIVOTPOINT_Y) : 0.0f;
        SetPivotPoint(x, y);
    }
    if (node->HasProperty(PROP_TOOLTIP))
        SetToolTipText(StringTableText(node->GetPropString(PROP_TOOLTIP)));
    if (node->HasProperty(PROP_COMMAND))
        m_Command = node->GetPropString(PROP_COMMAND);
}

// Applies a Lua description on top of the base classes' part; fields that are absent leave the
// sprite unchanged.
void Sprite::Setup(const LuaVar& table)
{
    GameNode::Setup(table);
    GraphicsSettings::Setup(table);

    const LuaVar image = table.QueryVar(PROP_IMAGE);
    std::shared_ptr<Image> given;
    if (image.IsLightUserData())
    {
        // A null light user value passes and clears the image, while a stale address is reported
        // and the present image stays.
        if (ImageFromScriptValue(image, PROP_IMAGE, given))
            SetImage(given);
    }
    else if (image.IsString())
    {
        const std::string name = image;
        std::string section;
        // A colon means the string already holds both name and section, so it is looked up whole.
        // A plain name is looked up only together with a section field; without one the image
        // stays as it is.
        if (name.find(':') != std::string::npos)
            SetImage(FindImage(name));
        else if (table.QueryKey(PROP_SECTION, section))
            SetImage(FindImage(name, section));
    }
    int frame = 0;
    // Read after the image, so the frame is applied to the image this table has just set.
    if (table.QueryKey(PROP_LUA_CURRENTFRAME, frame))
        SetCurrentFrame(frame);
    std::string text;
    if (table.QueryKey(PROP_COMMAND, text))
        SetCommand(text);
    bool autoSize = true;
    if (table.QueryKey(PROP_LUA_AUTOSIZE, autoSize))
        SetAutoUpdateSize(autoSize);
    if (table.QueryKey(PROP_TOOLTIP, text))
        SetToolTipText(StringTableText(text));
    float size = 0;
    if (table.QueryKey(PROP_WIDTH, size))
        SetWidth(size);
    if (table.QueryKey(PROP_HEIGHT, size))
        SetHeight(size);
    const LuaVar shape = table.QueryVar(PROP_SHAPE);
    if (shape.IsTable())
        SetShape(Quad(shape));
}

// Writes only what differs from the defaults, to keep the saved table small: frame 0, an empty
// command and automatic sizing are left out.
void Sprite::Save(LuaVar& target) const
{
    GameNode::Save(target);
    GraphicsSettings::Save(target);
    if (m_Image)
        target[PROP_IMAGE] = static_cast<void*>(m_Image.get());
    if (m_CurrentFrame != 0)
        target[PROP_SAVE_CURRENTFRAME] = m_CurrentFrame;
    if (!m_Command.empty())
        target[PROP_COMMAND] = m_Command;
    if (!m_AutoUpdateSize)
        target[PROP_SAVE_AUTOSIZE] = false;
    if (m_ToolTipText && !m_ToolTipText->empty())
        target[PROP_TOOLTIP] = *m_ToolTipText;
}

void Sprite::StartFrameTimeAnimation(int frameTime, PropertyNode* node)
{
    // Ends an earlier animation first; otherwise the tree could go on running it beside the new
    // one on the same sprite.
    StopFrameTimeAnimation();
    m_FrameTimeAnimation = std::make_shared<ModifierFrame>(frameTime, -1, FRAME_FORWARD, ANIMATION_LOOP);
    // The animation gets a plain pointer to this sprite. m_FrameTimeAnimation is the handle
    // through which StopFrameTimeAnimation can later end it.
    m_FrameTimeAnimation->SetSprite(this);
    // Linked to the root, not to a scene's container: it runs while the scene is hidden too.
    if (g_App && g_App->m_AnimTree)
        g_App->m_AnimTree->Then(m_FrameTimeAnimation);
    m_FrameTimeAnimation->SetDirection(static_cast<eFrameDirection>(
        PropertyStore::ParameterToInt(node, PROP_FRAMEDIRECTION, g_FrameDirKeywords, -1, FRAME_FORWARD)));
}

// Does nothing when no animation is running, so it may be called at any time and more than once.
void Sprite::StopFrameTimeAnimation()
{
    if (!m_FrameTimeAnimation)
        return;
    // Marked before the pointer is dropped: the tree may share ownership, and a reset alone would
    // release the sprite's share without telling the animation to end.
    m_FrameTimeAnimation->SetObsolete(true);
    m_FrameTimeAnimation.reset();
}
} // namespace TZ2
