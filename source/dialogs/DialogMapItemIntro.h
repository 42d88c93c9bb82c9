#pragma once

#include <memory>
#include <string>

#include "dialogs/DialogMoving.h"

// The land map's news of a place that has opened: the shop, the casino, or a
// new game in the casino. One class serves the three descriptions; the
// button's command alone decides what is reported and which one closes.
class DialogMapItemIntro : public DialogMoving
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    DialogMapItemIntro();
    ~DialogMapItemIntro() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // "BUTTON_OK_ARCADE", "BUTTON_OK_ARCADE_INTRO" and "BUTTON_OK_SHOP" each
    // report their close and remove their dialog; other commands are ignored.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;

    // The land whose casino game opened: land 2 shows the first message and
    // icon frame 0, any other the second message and frame 1. Fills the
    // dialog at once, also when it is already shown.
    void SetArcadeOpenLandNumber(int land);
    int GetArcadeOpenLandNumber() const { return m_ArcadeLand; }

private:
    int m_ArcadeLand;
};
