#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/SmartPtr.h"
#include "core/UTF8String.h"
#include "dialogs/DialogQuarrix.h"

class AvatarSprite;

// Announces a lasting prize of the prize wheel: the double continuous
// quick-play mode (display 0), or a piece of the wheel's outfit (1 head,
// 2 face, 3 body) worn by a mannequin. OK tells the wheel that it closed.
class DialogPrize : public DialogQuarrix
{
public:
    static const char* const NAME;
    static const char* const CLOSED_COMMAND;
    static constexpr int DISPLAY_MODE = 0;

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogPrize();
    ~DialogPrize() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // The base's show, then the prize's panel.
    void OnShow() override;
    // "BUTTON_OK" sends "PRIZE_DIALOG_CLOSE" to the scene in front and removes the dialog.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;

    void SetPrize(int display) { m_PrizeDisplay = display; }
    int GetPrize() const { return m_PrizeDisplay; }
    void SetDisplay();
    void SetupMannequin();
    AvatarSprite* GetMannequin() const { return m_Mannequin.get(); }

    // The mannequin's head, face and body outfits for an outfit display; a
    // display other than 1, 2 or 3 gives the three naked outfits.
    static std::vector<TZ2::UTF8String> OutfitNames(int display);

private:
    int m_PrizeDisplay;
    TZ2::SmartPtr<AvatarSprite> m_Mannequin;
};
