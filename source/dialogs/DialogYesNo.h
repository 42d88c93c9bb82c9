#pragma once

#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "core/UTF8String.h"
#include "dialogs/DialogQuarrix.h"
#include "sprite/Button.h"
#include "sprite/Label.h"

namespace TZ2
{
class LuaVar;
class Scene;
} // namespace TZ2

// The game's question box: a header, a message of any length and the answers
// yes and no; or, made into a message box, one OK button. Its description lays
// the buttons and their homes out for an empty message; the dialog moves them
// down by the message's height and grows by it. Both answers close the dialog
// until the caller binds its own reaction into a button's script "onClick".
// The dialog is named after its message key, so a scene finds it by that key.
class DialogYesNo : public DialogQuarrix
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    DialogYesNo();
    ~DialogYesNo() override;

    // The show sound and darkening, then the fade-in.
    void OnShow() override;

    // Replaces any dialog of the scene named messageKey by a new "DIALOG_YESNO"
    // of that name, with the strings of the two keys as its texts. Not yet
    // shown. Null, with a line on stderr, without a scene or such a dialog.
    static TZ2::SmartPtr<DialogYesNo> CreateYesNoDialog(const std::string& messageKey, const std::string& headerKey,
                                                        TZ2::Scene* scene);
    // The same, made into a message box.
    static TZ2::SmartPtr<DialogYesNo> CreateMessageDialog(const std::string& messageKey, const std::string& headerKey,
                                                          TZ2::Scene* scene);

    // Finds the children, makes both buttons close the dialog, sets the texts
    // and moves the buttons, their homes and the dialog's bottom down by the
    // message's height.
    void InitDialog(const TZ2::UTF8String& message, const TZ2::UTF8String& header);
    // One centred OK button instead of the two answers.
    void MakeMessageDialog();

    // Texts themselves, not keys; empty without the label.
    void SetHeaderText(const TZ2::UTF8String& text);
    TZ2::UTF8String GetHeaderText() const;
    // Moves the buttons (not their homes) and the dialog's bottom by the
    // change of the message's height.
    void SetMessageText(const TZ2::UTF8String& text);
    TZ2::UTF8String GetMessageText() const;
    // String-table keys.
    void SetYesToolTip(const std::string& key);
    void SetNoToolTip(const std::string& key);
    // The button's script "onClick" becomes the value.
    void SetYes(const TZ2::LuaVar& onClick);
    void SetNo(const TZ2::LuaVar& onClick);

    TZ2::Button* GetButtonYes() const { return m_ButtonYes.get(); }
    TZ2::Button* GetButtonNo() const { return m_ButtonNo.get(); }
    TZ2::Label* GetHeader() const { return m_Header.get(); }
    TZ2::Label* GetMessage() const { return m_Message.get(); }

private:
    void Close();

    TZ2::SmartPtr<TZ2::Label> m_Header;
    TZ2::SmartPtr<TZ2::Label> m_Message;
    TZ2::SmartPtr<TZ2::Button> m_ButtonYes;
    TZ2::SmartPtr<TZ2::Button> m_ButtonNo;
};
