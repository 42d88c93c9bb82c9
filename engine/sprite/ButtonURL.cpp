/*
 * Makes a button that opens a web address when its native method runs, and that can load its own
 * image strip from a file named in its data. SetProperties and Setup read the address and pass the
 * file to LoadImageFile, which checks path and frame count before loading and hands the result to
 * SetImage. ExecuteMethod checks the address's scheme at the time of the click, not when the data
 * is read.
 */
#include "sprite/ButtonURL.h"

#include <cctype>

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "graphics/Image.h"
#include "io/FileUtils.h"
#include "io/AbstractProperty.h"
#include "io/PropertyNode.h"
#include "platform/Platform.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"

namespace TZ2
{
namespace
{
// One frame for each picture that UpdateVisualState can ask for, 0 to 3.
const int DEFAULT_FRAME_COUNT = 4;
const int MAX_FRAME_COUNT = 4096;

// The scheme in front of the first ":" when the address starts with one
// (letters, then letters, digits, "+", "-" or "."); empty without one.
std::string SchemeOf(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return std::string();
    std::string scheme;
    for (size_t i = 0; i < colon; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return std::string();
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}
} // namespace

std::shared_ptr<Factory> ButtonURL::Factory()
{
    return std::make_shared<NodeFactory<ButtonURL>>();
}

ButtonURL::ButtonURL() : Button() {}

void ButtonURL::Reset()
{
    Button::Reset();
    m_URL.clear();
}

void ButtonURL::ExecuteMethod(BaseObject* sender)
{
    // Data may name any address: only web pages are opened. The platform
    // checks again and puts "http://" before an address without a scheme.
    const std::string scheme = SchemeOf(m_URL);
    if (m_URL.empty())
        Platform::OutputDebugString("no address to open\n", "ButtonURL");
    else if (!scheme.empty() && scheme != "http" && scheme != "https")
        Platform::OutputDebugString("refused to open \"" + m_URL + "\": not a web address\n", "ButtonURL");
    else
        Platform::OpenInBrowser(g_App ? g_App->m_GameWindow.get() : nullptr, m_URL);
    // The callback runs whether or not the address was opened, so it must not take the call as a
    // sign of success.
    if (GetFunction())
        iGuiMethod::ExecuteMethod(sender);
}

// Each failure returns false before SetImage is reached, so the button keeps the image it had.
bool ButtonURL::LoadImageFile(const std::string& file, int frameCount)
{
    if (!StaysInsideFolder(file))
    {
        Platform::OutputDebugString("image file outside the data folder refused: " + file + "\n", "ButtonURL");
        return false;
    }
    // A count no strip can have is no image.
    if (!g_App || frameCount < 1 || frameCount > MAX_FRAME_COUNT)
        return false;
    auto resource = std::make_shared<ResourceImage>(g_App->m_Renderer.get(), file, std::string(), frameCount,
                                                    frameCount, THREEWAY_NOT_SET);
    resource->Load(g_App->m_ResourceManager.get());
    if (resource->GetError() != RESOURCE_ERROR_NONE)
        return false;
    // Only the first image of the loaded resource is used; an empty collection or a null first
    // entry counts as failure.
    auto loaded = std::dynamic_pointer_cast<ResourceImage>(resource->GetResource());
    if (!loaded || loaded->GetImages().empty() || !loaded->GetImages().begin()->second)
        return false;
    SetImage(loaded->GetImages().begin()->second);
    return true;
}

void ButtonURL::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    Button::SetProperties(node);
    if (node->HasProperty(PROP_URL))
        m_URL = node->GetPropString(PROP_URL);
    if (node->HasProperty(PROP_FILE))
    {
        // A file given without a frame count is cut into the default 4 frames.
        const int frames =
            node->HasProperty(PROP_FRAMES) ? AbstractProperty::AsInt(node->GetProp(PROP_FRAMES)) : DEFAULT_FRAME_COUNT;
        LoadImageFile(node->GetPropString(PROP_FILE), frames);
    }
}

void ButtonURL::Setup(const LuaVar& table)
{
    Button::Setup(table);
    std::string text;
    if (table.QueryKey(PROP_LUA_URL, text))
        m_URL = text;
    if (table.QueryKey(PROP_FILE, text))
    {
        // Read as a float, so 2.7 becomes 2 frames, while 0.5 fails the range check and loads
        // nothing. NaN fails both comparisons too.
        float frames = DEFAULT_FRAME_COUNT;
        table.QueryKey(PROP_FRAMES, frames);
        // Checked before the conversion: a float beyond an int's range has no int value.
        if (frames >= 1 && frames <= MAX_FRAME_COUNT)
            LoadImageFile(text, static_cast<int>(frames));
    }
}

// Only the address is added to what Button saves; the image's file name and frame count are not
// kept in a member and are not written here.
void ButtonURL::Save(LuaVar& target) const
{
    Button::Save(target);
    if (!m_URL.empty())
        target[PROP_SAVE_URL] = m_URL;
}
} // namespace TZ2
