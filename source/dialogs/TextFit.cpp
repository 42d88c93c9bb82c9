/*
 * Shifts nodes and resizes a dialog by the same amount, so that what stands below a label keeps
 * its distance from it.
 */
#include "dialogs/TextFit.h"

#include "node/GameNode.h"
#include "sprite/Dialog.h"
#include "sprite/Label.h"

using namespace TZ2;

void MoveDown(GameNode* node, float by)
{
    if (node)
        node->SetY(node->GetY() + by);
}

void GrowDialog(Dialog& dialog, float by)
{
    // A requested height below 0 means none was asked for, so the current height is used.
    const float height = dialog.GetRequestedHeight() >= 0 ? dialog.GetRequestedHeight() : dialog.GetHeight();
    dialog.SetHeight(height + by);
}

void SetTextAndGrow(Dialog& dialog, Label& label, const UTF8String& text, const std::vector<GameNode*>& below)
{
    const float before = label.GetHeight();
    label.SetText(text);
    const float growth = label.GetHeight() - before;
    for (GameNode* node : below)
        MoveDown(node, growth);
    GrowDialog(dialog, growth);
}
