/*
 * Keeps a painter's image names and section, filled from property nodes, Lua tables or direct
 * calls, and turns them into image frames as late as possible. Every such change goes through
 * ImagesChanged, which only drops the loaded mark and asks for a repaint. The next GetImageFrame
 * or InitImages call then does the lookup, so several changes in a row cost one lookup.
 */
#include "sprite/AbstractPainter.h"

#include "core/Keywords.h"
#include "core/ScriptObjects.h"
#include "framework/Application.h"
#include "graphics/Image.h"
#include "io/PropertyNode.h"
#include "io/PropertyVector.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "script/LuaIterator.h"
#include "script/LuaVar.h"

namespace TZ2
{
// Scripts may hand painters to dialogs by address.
AbstractPainter::AbstractPainter() : m_NeedsRepaint(true), m_ImagesLoaded(false) { MakeScriptVisible(this); }

AbstractPainter::~AbstractPainter() = default;

void AbstractPainter::ImagesChanged()
{
    m_ImagesLoaded = false;
    m_NeedsRepaint = true;
}

void AbstractPainter::SetImage(int index, const std::string& name)
{
    if (index < 0 || index >= m_ImageNames.size())
    {
        // Slots are not created here: the name list gets its length from SetProperties or Setup,
        // and ReserveNumImages enlarges only the frame list.
        Platform::OutputDebugString("Painter: no image slot " + std::to_string(index) + " for '" + name + "'\n");
        return;
    }
    m_ImageNames[index] = name;
    ImagesChanged();
}

void AbstractPainter::SetSection(const std::string& section)
{
    m_Section = section;
    ImagesChanged();
}

void AbstractPainter::ReserveNumImages(int count)
{
    // Grows only, so slots reserved beyond the number of names stay and hold empty frames until
    // something fills them.
    if (m_ImageFrames.size() < count)
        m_ImageFrames.resize(count);
}

void AbstractPainter::ClearImages()
{
    m_ImageNames.clear();
    ImagesChanged();
}

void AbstractPainter::InitImages()
{
    if (m_ImagesLoaded)
        return;
    ReserveNumImages(m_ImageNames.size());
    // Without an application or resource manager the named slots end up empty, with a debug
    // message for each.
    ResourceManager* resources = g_App ? g_App->m_ResourceManager.get() : nullptr;
    for (int i = 0; i < m_ImageNames.size(); ++i)
    {
        std::shared_ptr<ImageFrame> frame;
        const std::string& name = m_ImageNames[i];
        if (!name.empty())
        {
            std::shared_ptr<Image> image = resources ? resources->GetImage(name, m_Section) : nullptr;
            if (image)
                frame = image->GetFrame(0);
            else
                Platform::OutputDebugString("Painter: no image '" + name + "' in section '" + m_Section + "'\n");
        }
        // Stored even when empty, so that a missing image does not shift later slots or leave an
        // earlier frame in its place.
        m_ImageFrames[i] = frame;
    }
    // Set even if some images were not found; they are not looked up again until ImagesChanged
    // runs.
    m_ImagesLoaded = true;
}

std::shared_ptr<ImageFrame> AbstractPainter::GetImageFrame(int index)
{
    InitImages();
    if (index < 0 || index >= m_ImageFrames.size())
        return std::shared_ptr<ImageFrame>();
    return m_ImageFrames[index];
}

void AbstractPainter::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    // Section and images may each be absent, and what is absent keeps its present value. Their
    // order does not matter, as nothing is looked up yet.
    if (node->HasProperty(PROP_SECTION))
        SetSection(node->GetPropString(PROP_SECTION));
    if (std::shared_ptr<PropertyVector> images = node->GetVector(PROP_IMAGES))
    {
        m_ImageNames.clear();
        for (int i = 0; i < images->GetCount(); ++i)
            m_ImageNames.push_back(AbstractProperty::AsString(images->GetProp(i)));
        ImagesChanged();
    }
}

void AbstractPainter::Setup(const LuaVar& table)
{
    std::string section;
    if (table.QueryKey(PROP_SECTION, section))
        SetSection(section);
    const LuaVar images = table.QueryVar(PROP_IMAGES);
    if (images.IsTable())
    {
        m_ImageNames.clear();
        const int count = images.GetLength();
        // Lua counts from 1, so table entry 1 becomes slot 0.
        for (int i = 1; i <= count; ++i)
        {
            std::string name;
            images.QueryKey(i, name);
            // An entry whose name stays empty still takes its slot, keeping the numbering;
            // InitImages gives it an empty frame without a lookup.
            m_ImageNames.push_back(name);
        }
        ImagesChanged();
    }
}

std::shared_ptr<AbstractPainter> AbstractPainter::FromScriptValue(const LuaVar& value)
{
    void* address = nullptr;
    if (value.IsLightUserData())
        address = static_cast<void*>(value);
    else if (value.IsTable())
    {
        // A table stands for a painter through the address in its native field; for other kinds of
        // value the address stays null.
        const LuaVar native = value.QueryVar(LuaVar::CppField);
        if (native.IsLightUserData())
            address = static_cast<void*>(native);
    }
    // Scripts get painters only as the address of the painter itself.
    return ScriptObjects::Share<AbstractPainter>(address);
}
} // namespace TZ2
