#pragma once

#include <vector>

#include "core/UTF8String.h"

namespace TZ2
{
class Dialog;
class GameNode;
class Label;
} // namespace TZ2

// A dialog that grows with its text.

// The node lower by that much; nothing for none.
void MoveDown(TZ2::GameNode* node, float by);
// The dialog taller by that much (shorter for less than 0), from the height
// asked for and not the painter's rounded-up one, so that growing and
// shrinking again, or a second layout of the same text, gives the same dialog.
void GrowDialog(TZ2::Dialog& dialog, float by);
// Sets the label's text; the label's change of height moves the given nodes
// down (null ones are left out) and makes the dialog as much taller.
void SetTextAndGrow(TZ2::Dialog& dialog, TZ2::Label& label, const TZ2::UTF8String& text,
                    const std::vector<TZ2::GameNode*>& below);
