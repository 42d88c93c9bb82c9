#include "dialogs/DialogYesNo.h"

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "framework/Scene.h"
#include "io/BasicProperties.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "script/LuaVar.h"
#include "utils/GameConstants.h"

using namespace TZ2;

namespace
{
const char* const CHILD_HEADER = "HEADER";
const char* const CHILD_MESSAGE = "MESSAGE";
const char* const CHILD_YES = "BUTTON_YES";
const char* const CHILD_NO = "BUTTON_NO";
const char* const CHILD_HOME1 = "BUTTONHOME1";
const char* const CHILD_HOME2 = "BUTTONHOME2";
const char* const IMAGE_BUTTON_OK = "BUTTON_OK";
// The OK button's home ends this far left of the middle.
const float HOME_GAP = 2.0f;

// The string table's text of key; empty, with a line on stderr, when it has none.
std::string Text(const std::string& key)
{
    std::shared_ptr<BasicProperties> strings = g_App ? g_App->m_BasicProperties : nullptr;
    if (!strings)
        return std::string();
    const std::string text = strings->GetString(key);
    if (text.empty() && !strings->HasString(key))
        Platform::OutputDebugStringFormat("DialogYesNo: no string \"%s\"\n", key.c_str());
    return text;
}

void MoveDown(GameNode* node, float by)
{
    if (node)
        node->SetY(node->GetY() + by);
}
} // namespace

std::shared_ptr<Factory> DialogYesNo::Factory() { return std::make_shared<NodeFactory<DialogYesNo>>(); }

DialogYesNo::DialogYesNo() = default;

DialogYesNo::~DialogYesNo() = default;

void DialogYesNo::OnShow()
{
    DialogQuarrix::OnShow();
    CreateStandardShowAnimation();
}

SmartPtr<DialogYesNo> DialogYesNo::CreateYesNoDialog(const std::string& messageKey, const std::string& headerKey,
                                                     Scene* scene)
{
    if (!scene)
    {
        Platform::OutputDebugStringFormat("DialogYesNo: no scene to ask \"%s\" in\n", messageKey.c_str());
        return SmartPtr<DialogYesNo>();
    }
    // The same question never shows twice.
    while (scene->GetDialog(messageKey))
        scene->RemoveDialog(messageKey);
    Dialog* built = scene->ConstructDialog(DIALOG_YESNO);
    SmartPtr<DialogYesNo> dialog(dynamic_cast<DialogYesNo*>(built));
    if (!dialog)
    {
        Platform::OutputDebugStringFormat("DialogYesNo: \"%s\" builds no DialogYesNo\n", DIALOG_YESNO);
        if (built)
            scene->RemoveDialog(built);
        return dialog;
    }
    dialog->SetName(messageKey);
    dialog->InitDialog(UTF8String(Text(messageKey)), UTF8String(Text(headerKey)));
    return dialog;
}

SmartPtr<DialogYesNo> DialogYesNo::CreateMessageDialog(const std::string& messageKey, const std::string& headerKey,
                                                       Scene* scene)
{
    SmartPtr<DialogYesNo> dialog = CreateYesNoDialog(messageKey, headerKey, scene);
    if (dialog)
        dialog->MakeMessageDialog();
    return dialog;
}

template <class T>
T* DialogYesNo::Find(const char* name)
{
    T* child = dynamic_cast<T*>(GetChild(name, true));
    if (!child)
        Platform::OutputDebugStringFormat("DialogYesNo '%s': \"%s\" has no fitting child \"%s\"\n", GetName().c_str(),
                                          DIALOG_YESNO, name);
    return child;
}

void DialogYesNo::InitDialog(const UTF8String& message, const UTF8String& header)
{
    m_Header = Find<Label>(CHILD_HEADER);
    m_Message = Find<Label>(CHILD_MESSAGE);
    m_ButtonYes = Find<Button>(CHILD_YES);
    m_ButtonNo = Find<Button>(CHILD_NO);
    if (m_ButtonYes)
        BindButton(CHILD_YES, &DialogYesNo::Close);
    if (m_ButtonNo)
        BindButton(CHILD_NO, &DialogYesNo::Close);

    SetHeaderText(header);
    if (!m_Message)
        return;
    m_Message->SetText(message);
    const float grow = m_Message->GetHeight();
    MoveDown(m_ButtonYes.get(), grow);
    MoveDown(m_ButtonNo.get(), grow);
    MoveDown(Find<GameNode>(CHILD_HOME1), grow);
    MoveDown(Find<GameNode>(CHILD_HOME2), grow);
    Grow(grow);
}

void DialogYesNo::MakeMessageDialog()
{
    if (m_ButtonNo)
    {
        m_ButtonNo->SetVisible(false);
        m_ButtonNo->SetEnabled(false);
    }
    const float middle = GetWidth() * 0.5f;
    if (m_ButtonYes)
    {
        m_ButtonYes->SetAnchorPoint(ANCHOR_TOP);
        m_ButtonYes->SetX(middle);
        ResourceManager* resources = g_App ? g_App->m_ResourceManager.get() : nullptr;
        if (std::shared_ptr<Image> ok = resources ? resources->GetImage(IMAGE_BUTTON_OK, SECTION_DEFAULT) : nullptr)
            m_ButtonYes->SetImage(ok);
        else
            Platform::OutputDebugStringFormat("DialogYesNo '%s': no image \"%s\" in section \"%s\"\n",
                                              GetName().c_str(), IMAGE_BUTTON_OK, SECTION_DEFAULT);
    }
    if (GameNode* home = Find<GameNode>(CHILD_HOME2))
        home->SetVisible(false);
    if (auto* home = Find<Sprite>(CHILD_HOME1))
    {
        home->SetAnchorPoint(ANCHOR_TOP_LEFT);
        home->SetX(middle - home->GetWidth() - HOME_GAP);
    }
}

void DialogYesNo::SetHeaderText(const UTF8String& text)
{
    if (m_Header)
        m_Header->SetText(text);
}

UTF8String DialogYesNo::GetHeaderText() const { return m_Header ? m_Header->GetText() : UTF8String(); }

void DialogYesNo::SetMessageText(const UTF8String& text)
{
    if (!m_Message)
        return;
    const float before = m_Message->GetHeight();
    m_Message->SetText(text);
    const float change = m_Message->GetHeight() - before;
    MoveDown(m_ButtonYes.get(), change);
    MoveDown(m_ButtonNo.get(), change);
    Grow(change);
}

UTF8String DialogYesNo::GetMessageText() const { return m_Message ? m_Message->GetText() : UTF8String(); }

void DialogYesNo::SetYesToolTip(const std::string& key)
{
    if (m_ButtonYes)
        m_ButtonYes->SetToolTipText(Text(key));
}

void DialogYesNo::SetNoToolTip(const std::string& key)
{
    if (m_ButtonNo)
        m_ButtonNo->SetToolTipText(Text(key));
}

void DialogYesNo::SetYes(const LuaVar& onClick)
{
    if (m_ButtonYes)
        m_ButtonYes->GetLuaTable()["onClick"] = onClick;
}

void DialogYesNo::SetNo(const LuaVar& onClick)
{
    if (m_ButtonNo)
        m_ButtonNo->GetLuaTable()["onClick"] = onClick;
}

void DialogYesNo::Close() { CreateStandardHideAnimation(); }

void DialogYesNo::Grow(float by)
{
    // From the height asked for, not the painter's rounded-up one, so that
    // growing and shrinking again gives the same dialog.
    SetHeight((GetRequestedHeight() >= 0 ? GetRequestedHeight() : GetHeight()) + by);
}
