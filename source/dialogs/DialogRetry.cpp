/*
 * Offers the choices after a lost level and passes the player's answer on as a scene command.
 * SetUnlockCoins prepares the unlock offer from the price and the current profile's coins,
 * changing the message label and the unlock button; HandleCommand translates a button's command
 * through the CHOICES table and removes the dialog.
 */
#include "dialogs/DialogRetry.h"

#include "core/ObjectFactory.h"
#include "core/UTF8String.h"
#include "core/Utils.h"
#include "dialogs/DialogCommands.h"
#include "framework/Application.h"
#include "io/BasicProperties.h"
#include "main/QuarrixPlayer.h"
#include "platform/Platform.h"
#include "sprite/Button.h"
#include "sprite/Label.h"
#include "utils/Children.h"

using namespace TZ2;

namespace
{
const char* const MESSAGE = "MESSAGE";
const char* const BUTTON_UNLOCK = "BUTTON_UNLOCK";
const char* const NOT_ENOUGH_KEY = "TEXT_NOT_ENOUGH_TO_UNLOCK";
const char* const PRICE_PLACEHOLDER = "%X";

// The choices and what the scene is told for each.
const struct
{
    const char* choice;
    const char* command;
} CHOICES[] = {{"RETRY", "RETRY_LEVEL"}, {"UNLOCK", "UNLOCK_LEVEL"}, {"EXIT", "EXIT_LEVEL"}};
} // namespace

std::shared_ptr<Factory> DialogRetry::Factory() { return std::make_shared<NodeFactory<DialogRetry>>(); }

DialogRetry::DialogRetry() = default;

DialogRetry::~DialogRetry() = default;

void DialogRetry::Setup(const LuaVar&) {}

// There are three outcomes: no offer, an offer the player can't afford, and one they can. At a
// price of 50, 49 coins give the "not enough" text and a disabled button, while exactly 50 keep
// the label's own text with the price filled in.
void DialogRetry::SetUnlockCoins(int price, bool offered)
{
    auto* message = ChildAs<Label>(this, MESSAGE);
    auto* unlock = ChildAs<Button>(this, BUTTON_UNLOCK);
    if (!message || !unlock)
        Platform::OutputDebugStringFormat("%s: the description lacks \"%s\" or \"%s\"\n", m_DialogName.c_str(), MESSAGE,
                                          BUTTON_UNLOCK);
    const QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    // A missing profile counts as 0 coins, so any positive price is out of reach.
    const int coins = player ? player->m_Coins : 0;
    if (!offered)
    {
        if (message)
            message->SetVisible(false);
        if (unlock)
            unlock->SetEnabled(false);
    }
    else if (coins < price)
    {
        // Named as the affordable offer names it, so that the player learns
        // the level was lost and how far the coins fall short.
        if (message && g_App && g_App->m_BasicProperties)
        {
            UTF8String text(g_App->m_BasicProperties->GetString(NOT_ENOUGH_KEY));
            text.Replace(PRICE_PLACEHOLDER, Utils::ToString(price), true);
            message->SetText(text);
        }
        if (unlock)
            unlock->SetEnabled(false);
    }
    else if (message)
    {
        // Here the wording comes from the label itself, not from the game's properties as in the
        // branch above.
        UTF8String text = message->GetText();
        text.Replace(PRICE_PLACEHOLDER, Utils::ToString(price), true);
        message->SetText(text);
    }
}

void DialogRetry::HandleCommand(const std::string& command, BaseObject*)
{
    // The first matching row decides; a command outside the table is ignored and leaves the dialog
    // open.
    for (const auto& choice : CHOICES)
        if (command == choice.choice)
        {
            DialogCommands::SendThenRemove(choice.command, this, m_DialogName);
            return;
        }
}
