#pragma once

#include <initializer_list>
#include <string>

namespace TZ2
{
class Dialog;
class Label;
} // namespace TZ2

// What the casino's notices share: texts from the string table and a panel
// that grows (or shrinks) with its long text.
namespace CasinoNotices
{
// The string of key; a missing key gives an empty text and one line on stderr
// naming the dialog.
std::string Text(const char* dialog, const std::string& key);

// The dialog's label of that name; null, with one line on stderr, when it has none.
TZ2::Label* FindLabel(TZ2::Dialog& dialog, const char* name);

// Sets the label's text and moves the named children down by the label's
// change of height, and makes the dialog as much taller. A missing child is
// named on stderr and left out.
void SetTextAndFit(TZ2::Dialog& dialog, TZ2::Label& label, const std::string& text,
                   std::initializer_list<const char*> below);
} // namespace CasinoNotices
