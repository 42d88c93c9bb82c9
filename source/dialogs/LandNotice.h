#pragma once

#include <string>

namespace TZ2
{
class Dialog;
class GameNode;
class Label;
class Sprite;
} // namespace TZ2

// What the land map's notices share: their texts come from the string table
// by a key built from a number, and two of them grow with their message.
namespace LandNotice
{
// The string table's text of key; says on stderr, naming the dialog, when
// there is no such string.
std::string Text(const std::string& dialog, const std::string& key);
// The child of that name and class anywhere in the dialog; null, with a line
// on stderr naming the dialog and the child, when there is none.
TZ2::Label* FindLabel(TZ2::GameNode& dialog, const std::string& dialogName, const char* child);
TZ2::Sprite* FindSprite(TZ2::GameNode& dialog, const std::string& dialogName, const char* child);
// The label shows the text of key; nothing without a label.
void Show(TZ2::Label* label, const std::string& dialogName, const std::string& key);
// "HEADER" and "MESSAGE" show their texts; the message's change of height
// moves "BUTTON_HOME" down and makes the dialog taller by as much (shorter
// when the message shrank).
void ShowAndGrow(TZ2::Dialog& dialog, const std::string& dialogName, const std::string& headerKey,
                 const std::string& messageKey);
} // namespace LandNotice
