/*
 * Fills the boss defeat notice for the land in m_Land and reports its closing. OnShow puts the
 * texts in and grows the panel before DialogMoving's own OnShow runs, so the land must be set
 * before the dialog is shown.
 */
#include "dialogs/DialogBossDefeat.h"

#include "core/ObjectFactory.h"
#include "dialogs/DialogCommands.h"
#include "dialogs/LandNotice.h"

using namespace TZ2;

const char* const DialogBossDefeat::DIALOG_NAME = "DIALOG_BOSS_DEFEAT";
const char* const DialogBossDefeat::COMMAND_CLOSED = "BOSS_DEFEAT_DIALOG_CLOSE";

std::shared_ptr<Factory> DialogBossDefeat::Factory() { return std::make_shared<NodeFactory<DialogBossDefeat>>(); }

DialogBossDefeat::DialogBossDefeat() : m_Land(0) {}

DialogBossDefeat::~DialogBossDefeat() = default;

void DialogBossDefeat::SetProperties(PropertyNode* node) { DialogMoving::SetProperties(node); }

void DialogBossDefeat::Setup(const LuaVar&) {}

void DialogBossDefeat::OnShow()
{
    Setup();
    DialogMoving::OnShow();
}

void DialogBossDefeat::Setup()
{
    // The land number completes both keys: 3 gives TEXT_BOSS_LAND_3 and TEXT_BOSS_DEFEAT_LAND_3.
    const std::string land = std::to_string(m_Land);
    LandNotice::ShowAndGrow(*this, DIALOG_NAME, "TEXT_BOSS_LAND_" + land, "TEXT_BOSS_DEFEAT_LAND_" + land);
}

void DialogBossDefeat::HandleCommand(const std::string& command, BaseObject*)
{
    if (command == "BUTTON_OK")
        DialogCommands::SendThenRemove(COMMAND_CLOSED, nullptr, DIALOG_NAME);
}
