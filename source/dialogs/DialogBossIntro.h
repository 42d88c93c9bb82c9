#pragma once

#include <memory>
#include <string>

#include "dialogs/DialogMoving.h"
#include "scenes/SceneGameBase.h"

// Opens every boss battle in place of the mode introduction: the boss's name
// and its threat. OK tells the play scene the introduction is over, as the
// mode introduction does. The layout is the description's whatever the text.
class DialogBossIntro : public DialogMoving, public iModeIntroIndex
{
public:
    static const char* const DIALOG_NAME;
    static const char* const COMMAND_CLOSED;

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogBossIntro();
    ~DialogBossIntro() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // The texts of the stored land, then the drop-in.
    void OnShow() override;
    // "BUTTON_OK" reports the close and removes the dialog; other commands are ignored.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;

    // The land whose boss this is; before the dialog is shown; -1 until then.
    void SetIndex(int land) override { m_Land = land; }
    int GetIndex() const { return m_Land; }

    // Fills "HEADER" and "MESSAGE".
    void SetDisplay();

private:
    int m_Land;
};
