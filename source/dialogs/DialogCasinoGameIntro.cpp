/*
 * Picks the introduction texts of a casino game by its index and closes on OK. SetIntro writes
 * directly into the labels, so they must already exist when it is called; OnShow leaves the texts
 * alone and only runs the base class's show.
 */
#include "dialogs/DialogCasinoGameIntro.h"

#include "core/ObjectFactory.h"
#include "core/UTF8String.h"
#include "dialogs/CasinoNotices.h"
#include "dialogs/DialogCommands.h"
#include "platform/Platform.h"
#include "sprite/Label.h"

using namespace TZ2;

namespace
{
// By casino game index.
const char* const GAMES[] = {"HILO", "SLOTS", "SPIN_N_WIN", "PACHINKO"};
// Must equal the number of entries in GAMES, since SetIntro relies on it to keep its index inside
// the array.
const int GAME_COUNT = 4;
} // namespace

const char* const DialogCasinoGameIntro::NAME = "DIALOG_CASINO_GAME_INTRO";

std::shared_ptr<Factory> DialogCasinoGameIntro::Factory()
{
    return std::make_shared<NodeFactory<DialogCasinoGameIntro>>();
}

DialogCasinoGameIntro::DialogCasinoGameIntro() = default;

DialogCasinoGameIntro::~DialogCasinoGameIntro() = default;

void DialogCasinoGameIntro::SetProperties(PropertyNode* node) { DialogMoving::SetProperties(node); }

void DialogCasinoGameIntro::Setup(const LuaVar&) {}

void DialogCasinoGameIntro::OnShow() { DialogMoving::OnShow(); }

void DialogCasinoGameIntro::SetIntro(int index)
{
    // Checked before the array is read; a refused index leaves both labels untouched.
    if (index < 0 || index >= GAME_COUNT)
    {
        Platform::OutputDebugStringFormat("%s: no introduction for casino game %d; the description's texts stay\n",
                                          NAME, index);
        return;
    }
    // Index 1 gives SLOTS, hence TEXT_CASINO_GAME_INTRO_HEADER_SLOTS for the header and
    // TEXT_CASINO_GAME_INTRO_SLOTS for the message.
    const std::string game = GAMES[index];
    if (Label* header = CasinoNotices::FindLabel(*this, "MESSAGE_1"))
        header->SetText(UTF8String(CasinoNotices::Text(NAME, "TEXT_CASINO_GAME_INTRO_HEADER_" + game)));
    if (Label* message = CasinoNotices::FindLabel(*this, "MESSAGE_2"))
        message->SetText(UTF8String(CasinoNotices::Text(NAME, "TEXT_CASINO_GAME_INTRO_" + game)));
}

void DialogCasinoGameIntro::HandleCommand(const std::string& command, BaseObject*)
{
    if (command == "BUTTON_OK")
        DialogCommands::SendThenRemove(std::string(), nullptr, NAME);
}
