/*
 * Builds the XML text of a one-emitter, one-layer particle effect whose load scales with a single
 * number. That number sets both the particle cap and the emission rate, and the rest of the text
 * is fixed.
 */
#pragma once

#include <string>

// A busy looping effect: moving, turning, shrinking, fading particles that keep
// the layer full.
inline std::string BusyEffect(int perEmitter)
{
    // For 100, the cap is 100 and the rate 200; with lives averaging 1.0, births outpace deaths.
    const std::string max = std::to_string(perEmitter);
    return "<particles version=\"1\"><texture name=\"star\" shape=\"star\" size=\"16\"/>"
           "<emitter name=\"busy\"><layer texture=\"star\" blend=\"add\" max=\"" + max + "\">"
           "<emission rate=\"" + std::to_string(perEmitter * 2) + "\" duration=\"1\" loop=\"true\"/>"
           "<spawn shape=\"circle\" radius=\"20\"/>"
           "<motion speed=\"120\" speedvar=\"40\" spread=\"360\" gravityy=\"60\" drag=\"0.5\"/>"
           "<life min=\"0.8\" max=\"1.2\"/><size start=\"12\" end=\"2\" variation=\"0.3\"/>"
           "<spin anglevar=\"180\" speed=\"90\" speedvar=\"90\"/>"
           "<color><key at=\"0\" value=\"#FFFFFF\"/><key at=\"1\" value=\"#FF8000\"/></color>"
           "<alpha><key at=\"0.5\" value=\"1\"/><key at=\"1\" value=\"0\"/></alpha>"
           "</layer></emitter></particles>";
}
