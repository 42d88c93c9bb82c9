/*
 * Turns a message into text by testing its payload against one data class after another; the first
 * match adds its words, and a payload of no listed class leaves the bare id.
 */
#pragma once

#include <cstdio>
#include <string>

#include "input/CancelMessage.h"
#include "input/KeyboardMessageData.h"
#include "message/Message.h"
#include "input/MouseMessageData.h"
#include "input/ScrollMessageData.h"

namespace AppTest
{
// A bus message as one line: the id, then the payload.
//   mouse <x> <y> <flags> <double 0|1>    key <character> <key id>
//   scroll up|down    true|false    cancel
inline std::string MessageLine(const TZ2::Message& message)
{
    std::string line = std::to_string(message.GetId());
    // May be null: each cast below then gives null too, and the line is just the id.
    const TZ2::MessageData* data = message.GetData().get();
    char text[128];
    if (auto mouse = dynamic_cast<const TZ2::MouseMessageData*>(data))
    {
        // %g keeps six significant digits and drops trailing zeros, so 12.50 prints as 12.5 and
        // 1234567 as 1.23457e+06.
        std::snprintf(text, sizeof(text), " mouse %g %g %d %d", mouse->x, mouse->y, mouse->m_Flags,
                      mouse->m_DoubleClick ? 1 : 0);
        line += text;
    }
    else if (auto key = dynamic_cast<const TZ2::KeyboardMessageData*>(data))
    {
        // The character is written as its number: 'A' with key id 4 gives " key 65 4".
        line += " key " + std::to_string(key->GetCharacter()) + " " + std::to_string(key->GetKey());
    }
    else if (auto scroll = dynamic_cast<const TZ2::ScrollMessageData*>(data))
    {
        line += scroll->up ? " scroll up" : " scroll down";
    }
    else if (auto state = dynamic_cast<const TZ2::TemplateMessageData<bool>*>(data))
    {
        line += state->GetValue() ? " true" : " false";
    }
    else if (dynamic_cast<const TZ2::CancelMessage*>(data))
    {
        line += " cancel";
    }
    return line;
}
} // namespace AppTest
