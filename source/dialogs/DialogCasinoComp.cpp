/*
 * Presents a land's casino gift and announces the player's confirmation. SetCasinoCompInformation
 * stores the land and coins, which OnShow later turns into texts; the dialog itself credits
 * nothing.
 */
#include "dialogs/DialogCasinoComp.h"

#include "core/ObjectFactory.h"
#include "core/UTF8String.h"
#include "dialogs/CasinoNotices.h"
#include "dialogs/DialogCommands.h"
#include "sprite/Label.h"

using namespace TZ2;

const char* const DialogCasinoComp::NAME = "DIALOG_CASINO_COMP";
const char* const DialogCasinoComp::COMMAND_CONFIRMED = "COMP_CONFIRMED";

std::shared_ptr<Factory> DialogCasinoComp::Factory() { return std::make_shared<NodeFactory<DialogCasinoComp>>(); }

DialogCasinoComp::DialogCasinoComp() : m_Land(0), m_Coins(0) {}

DialogCasinoComp::~DialogCasinoComp() = default;

void DialogCasinoComp::SetProperties(PropertyNode* node) { DialogMoving::SetProperties(node); }

void DialogCasinoComp::Setup(const LuaVar&) {}

void DialogCasinoComp::SetCasinoCompInformation(int land, int coins)
{
    m_Land = land;
    m_Coins = coins;
}

void DialogCasinoComp::OnShow()
{
    DialogMoving::OnShow();
    // For land 3 the keys are TEXT_CASINO_COMP_LAND_3_1 and TEXT_CASINO_COMP_LAND_3_2.
    const std::string prefix = "TEXT_CASINO_COMP_LAND_" + std::to_string(m_Land);
    if (Label* first = CasinoNotices::FindLabel(*this, "MESSAGE_1"))
        first->SetText(UTF8String(CasinoNotices::Text(NAME, prefix + "_1")));
    Label* second = CasinoNotices::FindLabel(*this, "MESSAGE_2");
    if (!second)
        return;
    // The coins replace the "#" before the label is fitted, because the digits are part of the
    // text whose height decides how far the panel grows. With 500 coins, "# coins" becomes "500
    // coins".
    UTF8String text(CasinoNotices::Text(NAME, prefix + "_2"));
    text.Replace("#", std::to_string(m_Coins), true);
    CasinoNotices::SetTextAndFit(*this, *second, text,
                                 {"BUTTONHOME1", "BOTTOM_LEFT_HIGHLIGHT", "BOTTOM_RIGHT_HIGHLIGHT"});
}

void DialogCasinoComp::HandleCommand(const std::string& command, BaseObject*)
{
    if (command == "BUTTON_OK")
        DialogCommands::SendThenRemove(COMMAND_CONFIRMED, nullptr, NAME);
}
