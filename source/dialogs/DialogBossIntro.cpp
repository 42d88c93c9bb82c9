/*
 * Fills a boss introduction from the land number and reports when the player closes it. OnShow
 * writes both labels before DialogMoving's OnShow starts, so SetIndex has to come first; a later
 * call changes the number but not the texts already displayed.
 */
#include "dialogs/DialogBossIntro.h"

#include "core/ObjectFactory.h"
#include "dialogs/DialogCommands.h"
#include "dialogs/LandNotice.h"

using namespace TZ2;

const char* const DialogBossIntro::DIALOG_NAME = "DIALOG_BOSS_INTRO";
const char* const DialogBossIntro::COMMAND_CLOSED = "MODE_INTRO_DIALOG_CLOSED";

std::shared_ptr<Factory> DialogBossIntro::Factory() { return std::make_shared<NodeFactory<DialogBossIntro>>(); }

DialogBossIntro::DialogBossIntro() : m_Land(-1) {}

DialogBossIntro::~DialogBossIntro() = default;

void DialogBossIntro::SetProperties(PropertyNode* node) { DialogMoving::SetProperties(node); }

void DialogBossIntro::Setup(const LuaVar&) {}

void DialogBossIntro::OnShow()
{
    SetDisplay();
    DialogMoving::OnShow();
}

void DialogBossIntro::SetDisplay()
{
    // Land 2 reads TEXT_BOSS_LAND_2 and TEXT_BOSS_INTRO_LAND_2. An unset land would ask for keys
    // ending in "_-1".
    const std::string land = std::to_string(m_Land);
    LandNotice::Show(LandNotice::FindLabel(*this, DIALOG_NAME, "HEADER"), DIALOG_NAME, "TEXT_BOSS_LAND_" + land);
    LandNotice::Show(LandNotice::FindLabel(*this, DIALOG_NAME, "MESSAGE"), DIALOG_NAME, "TEXT_BOSS_INTRO_LAND_" + land);
}

void DialogBossIntro::HandleCommand(const std::string& command, BaseObject*)
{
    if (command == "BUTTON_OK")
        DialogCommands::SendThenRemove(COMMAND_CLOSED, nullptr, DIALOG_NAME);
}
