#pragma once

#include <memory>
#include <string>

#include "dialogs/DialogMoving.h"

// The story of a land, shown by the land map when the player first reaches
// it: the land's name and its introduction. The dialog grows with the text.
class DialogLandIntro : public DialogMoving
{
public:
    static const char* const DIALOG_NAME;
    static const char* const COMMAND_CLOSED;

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogLandIntro();
    ~DialogLandIntro() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // The texts of the stored land, then the drop-in.
    void OnShow() override;
    // "BUTTON_OK" reports the close and removes the dialog; other commands are ignored.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;

    // Before the dialog is shown.
    void SetInformation(int land) { m_Land = land; }
    int GetInformation() const { return m_Land; }

    // Fills "HEADER" and "MESSAGE" and grows the dialog with the message.
    void Setup();

private:
    int m_Land;
};
