/*
 * Shows, hides or flips the client once, when the step is first ticked or ended.
 */
#include "modifier/ModifierVisible.h"

namespace TZ2
{
ModifierVisible::ModifierVisible(bool show) : m_Mode(show ? SHOW : HIDE) {}

ModifierVisible::ModifierVisible(eVisible mode) : m_Mode(mode) {}

ModifierVisible::~ModifierVisible() = default;

int ModifierVisible::Tick(int ms)
{
    EndModifier();
    return ms;
}

void ModifierVisible::EndModifier()
{
    // Once only: a second flip would undo the first.
    if (IsEnded())
        return;
    SetEnded();
    SmartPtr<GameNode> client = GetClient();
    // The step is already marked ended here, so a client set later is not changed by it.
    if (!client)
        return;
    // A flip goes by the visibility found when the step runs, not when it was built.
    if (m_Mode == HIDE)
        client->SetVisible(false);
    else if (m_Mode == SHOW)
        client->SetVisible(true);
    else
        client->SetVisible(!client->IsVisible());
}

std::string ModifierVisible::ToString() const
{
    const char* mode = m_Mode == HIDE ? "hide" : (m_Mode == SHOW ? "show" : "flip");
    return Modifier::ToString() + mode + "; ";
}
} // namespace TZ2
