/*
 * Looks up notice texts and fits a panel around them, carrying on with a debug line when a string,
 * label or child is absent. Text reads the application's string table, FindLabel gets the label to
 * fill, and SetTextAndFit turns child names into nodes and leaves the resizing to SetTextAndGrow.
 */
#include "dialogs/CasinoNotices.h"

#include <vector>

#include "core/UTF8String.h"
#include "dialogs/TextFit.h"
#include "framework/Application.h"
#include "io/BasicProperties.h"
#include "platform/Platform.h"
#include "sprite/Dialog.h"
#include "sprite/Label.h"
#include "utils/Children.h"

using namespace TZ2;

namespace CasinoNotices
{
std::string Text(const char* dialog, const std::string& key)
{
    // Without an application or its string table the result is empty too, but no line is written.
    BasicProperties* strings = g_App ? g_App->m_BasicProperties.get() : nullptr;
    if (!strings)
        return std::string();
    const std::string text = strings->GetString(key);
    // An entry that exists but is empty is accepted silently.
    if (text.empty() && !strings->HasString(key))
        Platform::OutputDebugStringFormat("%s: no string \"%s\"; the text stays empty\n", dialog, key.c_str());
    return text;
}

Label* FindLabel(Dialog& dialog, const char* name)
{
    auto* label = ChildAs<Label>(&dialog, name);
    if (!label)
        Platform::OutputDebugStringFormat("%s: no label \"%s\"\n", dialog.GetName().c_str(), name);
    return label;
}

void SetTextAndFit(Dialog& dialog, Label& label, const std::string& text, std::initializer_list<const char*> below)
{
    std::vector<GameNode*> nodes;
    for (const char* name : below)
        if (GameNode* node = dialog.GetChild(name, true))
            nodes.push_back(node);
        else
            Platform::OutputDebugStringFormat("%s: no child \"%s\" to move with the text\n", dialog.GetName().c_str(),
                                              name);
    SetTextAndGrow(dialog, label, UTF8String(text), nodes);
}
} // namespace CasinoNotices
