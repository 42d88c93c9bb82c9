/*
 * Fills in and closes the rules panel of a casino game. SetRules takes the game's index, finds its
 * row in RULES and writes that row's texts into the panel's labels. The index is also kept,
 * because OK later needs it to remove the panel by the right name. Index 1 gets no filling.
 */
#include "dialogs/DialogRules.h"

#include "core/ObjectFactory.h"
#include "core/UTF8String.h"
#include "dialogs/CasinoNotices.h"
#include "dialogs/DialogCommands.h"
#include "platform/Platform.h"
#include "sprite/Label.h"

using namespace TZ2;

namespace
{
const int SLOTS = 1;

struct RulesText
{
    int index;
    const char* header;
    const char* message;
};

const RulesText RULES[] = {
    {0, "TEXT_RULES_HEADER_HILO", "TEXT_RULES_HILO"},
    {2, "TEXT_RULES_HEADER_SPIN_N_WIN", "TEXT_RULES_SPIN_N_WIN"},
    {3, "TEXT_RULES_HEADER_PACHINKO", "TEXT_RULES_PACHINKO"},
};
} // namespace

const char* const DialogRules::NAME = "DIALOG_RULES";
const char* const DialogRules::NAME_SLOTS = "DIALOG_RULES_SLOTS";

std::shared_ptr<Factory> DialogRules::Factory() { return std::make_shared<NodeFactory<DialogRules>>(); }

DialogRules::DialogRules() : m_Index(0) {}

DialogRules::~DialogRules() = default;

void DialogRules::SetProperties(PropertyNode* node) { DialogQuarrix::SetProperties(node); }

void DialogRules::Setup(const LuaVar&) {}

void DialogRules::OnShow() { DialogQuarrix::OnShow(); }

void DialogRules::SetRules(int index)
{
    m_Index = index;
    if (index == SLOTS)
        return;
    const RulesText* rules = nullptr;
    // Rows are matched by their index field, not by position, since index 1 has no row: game 2 is
    // found at RULES[1].
    for (const RulesText& row : RULES)
        if (row.index == index)
            rules = &row;
    if (!rules)
    {
        Platform::OutputDebugStringFormat("%s: no rules for casino game %d; the description's texts stay\n",
                                          GetName().c_str(), index);
        return;
    }
    // Each label is filled only if it is found, so a panel without one of them still gets the
    // other.
    Label* message = CasinoNotices::FindLabel(*this, "MESSAGE");
    if (Label* header = CasinoNotices::FindLabel(*this, "HEADER"))
        header->SetText(UTF8String(CasinoNotices::Text(NAME, rules->header)));
    if (message)
        CasinoNotices::SetTextAndFit(*this, *message, CasinoNotices::Text(NAME, rules->message),
                                     {"BUTTONHOME1", "BUTTON_OK", "BOTTOM_LEFT_HIGHLIGHT", "BOTTOM_RIGHT_HIGHLIGHT"});
}

void DialogRules::HandleCommand(const std::string& command, BaseObject*)
{
    // m_Index is 0 until SetRules runs, so NAME is the name removed by default; only index 1
    // removes NAME_SLOTS.
    if (command == "BUTTON_OK")
        DialogCommands::SendThenRemove(std::string(), nullptr, m_Index == SLOTS ? NAME_SLOTS : NAME);
}
