#include "dialogs/DialogYesNo.h"

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "framework/Scene.h"
#include "io/BasicProperties.h"
#include "platform/Platform.h"
#include "sprite/Label.h"
#include "utils/GameConstants.h"

using namespace TZ2;

std::shared_ptr<Factory> DialogYesNo::Factory() { return std::make_shared<NodeFactory<DialogYesNo>>(); }

DialogYesNo::DialogYesNo() = default;

DialogYesNo::~DialogYesNo() = default;

void DialogYesNo::Setup(const LuaVar&) {}

SmartPtr<DialogYesNo> DialogYesNo::CreateYesNoDialog(const std::string& name, const std::string& headerKey,
                                                     Scene* scene)
{
    if (!scene)
        return SmartPtr<DialogYesNo>();
    while (scene->GetDialog(name))
        scene->RemoveDialog(name);
    Dialog* built = scene->ConstructDialog(DIALOG_YESNO);
    SmartPtr<DialogYesNo> dialog(dynamic_cast<DialogYesNo*>(built));
    if (!dialog)
    {
        Platform::OutputDebugStringFormat("DialogYesNo: \"%s\" builds no DialogYesNo\n", DIALOG_YESNO);
        if (built)
            scene->RemoveDialog(built);
        return dialog;
    }
    dialog->SetName(name);
    dialog->FindComponents();
    dialog->SetLabelText("MESSAGE", name);
    dialog->SetLabelText("HEADER", headerKey);
    return dialog;
}

void DialogYesNo::FindComponents()
{
    for (auto* slot : {&m_ButtonYes, &m_ButtonNo})
    {
        const char* child = slot == &m_ButtonYes ? "BUTTON_YES" : "BUTTON_NO";
        *slot = dynamic_cast<Button*>(GetChild(child, true));
        if (!*slot)
            Platform::OutputDebugStringFormat("DialogYesNo: \"%s\" has no button \"%s\"\n", DIALOG_YESNO, child);
    }
}

void DialogYesNo::SetLabelText(const char* child, const std::string& key)
{
    auto* label = dynamic_cast<Label*>(GetChild(child, true));
    if (!label)
    {
        Platform::OutputDebugStringFormat("DialogYesNo: \"%s\" has no label \"%s\"\n", DIALOG_YESNO, child);
        return;
    }
    std::shared_ptr<BasicProperties> strings = g_App ? g_App->m_BasicProperties : nullptr;
    if (strings && strings->HasString(key))
        label->SetText(strings->GetString(key));
    else
        Platform::OutputDebugStringFormat("DialogYesNo: no string \"%s\"\n", key.c_str());
}
