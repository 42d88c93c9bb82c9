/*
 * Builds a question box or a one-button message box whose height follows its message.
 * CreateYesNoDialog has the scene construct the dialog, names it and calls InitDialog;
 * CreateMessageDialog then reshapes the result. InitDialog has to come before the setters and
 * MakeMessageDialog, because it finds the labels and buttons they work on, and without those they
 * skip their work. Showing the dialog is left to the caller.
 */
#include "dialogs/DialogYesNo.h"

#include "core/ObjectFactory.h"
#include "dialogs/TextFit.h"
#include "framework/Application.h"
#include "framework/Scene.h"
#include "io/BasicProperties.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "script/LuaVar.h"
#include "utils/Children.h"
#include "utils/GameConstants.h"
#include "utils/Services.h"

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
    // Without an application or a string table the text is empty and nothing is reported.
    std::shared_ptr<BasicProperties> strings = g_App ? g_App->m_BasicProperties : nullptr;
    if (!strings)
        return std::string();
    const std::string text = strings->GetString(key);
    // A string that exists but is empty is valid, so HasString decides whether to report.
    if (text.empty() && !strings->HasString(key))
        Platform::OutputDebugStringFormat("DialogYesNo: no string \"%s\"\n", key.c_str());
    return text;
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
    // The plain pointer is kept beside the cast one, so that a dialog of the wrong class can still
    // be taken out of the scene.
    Dialog* built = scene->ConstructDialog(DIALOG_YESNO);
    SmartPtr<DialogYesNo> dialog(dynamic_cast<DialogYesNo*>(built));
    if (!dialog)
    {
        Platform::OutputDebugStringFormat("DialogYesNo: \"%s\" builds no DialogYesNo\n", DIALOG_YESNO);
        if (built)
            scene->RemoveDialog(built);
        return dialog;
    }
    // The name has to be the message key, or the search above would not find this dialog the next
    // time the same question is asked.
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

// Meant to run once per dialog, since it moves things by the message's full height and not by a
// difference. With a message 40 high, a button at 100 goes to 140; a second call would take it to
// 180. Later changes of the text go through SetMessageText.
void DialogYesNo::InitDialog(const UTF8String& message, const UTF8String& header)
{
    m_Header = RequireChild<Label>(this, CHILD_HEADER, "DialogYesNo");
    m_Message = RequireChild<Label>(this, CHILD_MESSAGE, "DialogYesNo");
    m_ButtonYes = RequireChild<Button>(this, CHILD_YES, "DialogYesNo");
    m_ButtonNo = RequireChild<Button>(this, CHILD_NO, "DialogYesNo");
    if (m_ButtonYes)
        BindButton(CHILD_YES, &DialogYesNo::Close);
    if (m_ButtonNo)
        BindButton(CHILD_NO, &DialogYesNo::Close);

    SetHeaderText(header);
    // Without the message label there is no height to go by, so the described layout stays.
    if (!m_Message)
        return;
    m_Message->SetText(message);
    const float grow = m_Message->GetHeight();
    MoveDown(m_ButtonYes.get(), grow);
    MoveDown(m_ButtonNo.get(), grow);
    MoveDown(RequireChild<GameNode>(this, CHILD_HOME1, "DialogYesNo"), grow);
    MoveDown(RequireChild<GameNode>(this, CHILD_HOME2, "DialogYesNo"), grow);
    GrowDialog(*this, grow);
}

// The yes button becomes the OK button, so GetButtonYes, SetYes and SetYesToolTip go on working
// for a message box. InitDialog must have found the buttons before.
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
        // Anchored at its top middle, the button is centred by x alone, whatever the width of the
        // picture it gets next.
        m_ButtonYes->SetAnchorPoint(ANCHOR_TOP);
        m_ButtonYes->SetX(middle);
        ResourceManager* resources = Resources();
        if (std::shared_ptr<Image> ok = resources ? resources->GetImage(IMAGE_BUTTON_OK, SECTION_DEFAULT) : nullptr)
            m_ButtonYes->SetImage(ok);
        else
            Platform::OutputDebugStringFormat("DialogYesNo '%s': no image \"%s\" in section \"%s\"\n",
                                              GetName().c_str(), IMAGE_BUTTON_OK, SECTION_DEFAULT);
    }
    if (GameNode* home = RequireChild<GameNode>(this, CHILD_HOME2, "DialogYesNo"))
        home->SetVisible(false);
    if (auto* home = RequireChild<Sprite>(this, CHILD_HOME1, "DialogYesNo"))
    {
        home->SetAnchorPoint(ANCHOR_TOP_LEFT);
        // In a dialog 400 wide the middle is 200; a home 90 wide starts at 200 - 90 - 2 = 108 and
        // ends at 198.
        home->SetX(middle - home->GetWidth() - HOME_GAP);
    }
}

void DialogYesNo::SetHeaderText(const UTF8String& text)
{
    if (m_Header)
        m_Header->SetText(text);
}

UTF8String DialogYesNo::GetHeaderText() const { return m_Header ? m_Header->GetText() : UTF8String(); }

// Can be called repeatedly, because it goes by the change of height: from 40 to 60 the buttons
// move 20 down. A missing button is passed as null, which SetTextAndGrow skips.
void DialogYesNo::SetMessageText(const UTF8String& text)
{
    if (!m_Message)
        return;
    SetTextAndGrow(*this, *m_Message, text, {m_ButtonYes.get(), m_ButtonNo.get()});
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

// Starts the hide animation and does nothing more itself; the removal from the scene is not done
// here.
void DialogYesNo::Close() { CreateStandardHideAnimation(); }
