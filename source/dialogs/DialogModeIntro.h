#pragma once

#include <memory>
#include <string>

#include "dialogs/DialogMoving.h"
#include "main/GameModes.h"
#include "scenes/SceneGameBase.h"

// Explains a game mode when the player starts it, until the player ticks "do
// not show this again": the mode's name in its colours, its rules and its
// icon. It drops in; OK tells the play scene the introduction is over and the
// dialog goes at once. The switch (and its caption) flips the current
// profile's hide flag of the mode at once.
class DialogModeIntro : public DialogMoving, public iModeIntroIndex
{
public:
    // The introductions, by the introduction index of a mode's row.
    static const int INDEX_COUNT = GameModes::INTRO_COUNT;
    static const char* const COMMAND_TOGGLE_HIDE;
    static const char* const COMMAND_CLOSED;

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogModeIntro();
    ~DialogModeIntro() override;

    // Before the dialog is shown; -1 until then.
    void SetIndex(int index) override { m_Index = index; }
    int GetIndex() const { return m_Index; }

    // The switch with its caption and the profile's flag, the content, then the drop-in.
    void OnShow() override;
    // "TOGGLE_HIDE_INTRO" and "BUTTON_OK"; other commands are ignored.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;

    // Texts, header colours and icon of the index; another index hides the
    // icon and keeps the description's texts and colours.
    void SetDisplay();

private:
    bool HasValidIndex() const { return m_Index >= 0 && m_Index < INDEX_COUNT; }

    int m_Index;
};
