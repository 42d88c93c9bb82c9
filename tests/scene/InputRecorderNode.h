/*
 * Every handler call ends in one private function that writes the log line, runs the callback and
 * returns the consume flag; key and mouse calls first store their payload. Ticks and resets go
 * straight to the log, without callback or flag. Since recorders can share a log, its order shows
 * which node was reached first.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "node/GameNode.h"
#include "input/KeyboardMessageData.h"
#include "input/MouseMessageData.h"
#include "input/ScaleMessageData.h"
#include "input/ScrollMessageData.h"
#include "input/iInputListener.h"

// A node that takes input and writes "<name>:<event>" into a shared log for
// every handler call, input-state reset and tick. Each handler consumes the input
// when `consume` is set; `onInput` runs inside every handler call.
class InputRecorderNode : public TZ2::GameNode, public TZ2::iInputListener
{
public:
    typedef std::vector<std::string> Log;

    // Keeps a reference to the log, so the log must outlive the node.
    InputRecorderNode(Log& log, const std::string& name) : TZ2::GameNode(name), m_Log(log) {}

    bool HandlesInput() const override { return true; }
    void Tick(int) override { m_Log.push_back(GetName() + ":tick"); }
    void ResetInputState() override { m_Log.push_back(GetName() + ":reset"); }

    bool OnKeyDown(const TZ2::KeyboardMessageData& d) override { return Key("keydown", d); }
    bool OnKeyUp(const TZ2::KeyboardMessageData& d) override { return Key("keyup", d); }
    bool OnKeyTyped(const TZ2::KeyboardMessageData& d) override { return Key("typed", d); }
    bool OnMouseMoved(const TZ2::MouseMessageData& d) override { return Mouse("move", d); }
    bool OnMouseLeftDown(const TZ2::MouseMessageData& d) override { return Mouse("leftdown", d); }
    bool OnMouseLeftUp(const TZ2::MouseMessageData& d) override { return Mouse("leftup", d); }
    bool OnMouseMiddleDown(const TZ2::MouseMessageData& d) override { return Mouse("middledown", d); }
    bool OnMouseMiddleUp(const TZ2::MouseMessageData& d) override { return Mouse("middleup", d); }
    bool OnMouseRightDown(const TZ2::MouseMessageData& d) override { return Mouse("rightdown", d); }
    bool OnMouseRightUp(const TZ2::MouseMessageData& d) override { return Mouse("rightup", d); }
    bool OnMouseScroll(const TZ2::ScrollMessageData& d) override
    {
        return Event(std::string("scroll ") + (d.up ? "up" : "down"));
    }
    bool OnMouseLeave() override { return Event("leave"); }
    bool OnScale(const TZ2::ScaleMessageData&) override { return Event("scale"); }

    bool consume = false;
    // The last mouse and key payloads seen.
    TZ2::MouseMessageData lastMouse{0, 0};
    // Key down, key up and typed calls all overwrite this pair, so it describes only the latest of
    // them.
    unsigned long lastCharacter = 0;
    TZ2::eSysKey lastKey = TZ2::KEY_NONE;
    std::function<void()> onInput;

private:
    // The line is logged before the callback runs, so whatever the callback causes appears after
    // it. The flag is read last, so a callback can still change the result of the call it runs in.
    bool Event(const std::string& what)
    {
        m_Log.push_back(GetName() + ":" + what);
        if (onInput)
            onInput();
        return consume;
    }
    bool Mouse(const char* what, const TZ2::MouseMessageData& d)
    {
        // Stored before the event is raised, so the callback can already read the payload of this
        // call.
        lastMouse = d;
        return Event(what);
    }
    bool Key(const char* what, const TZ2::KeyboardMessageData& d)
    {
        lastCharacter = d.GetCharacter();
        lastKey = d.GetKey();
        return Event(what);
    }

    Log& m_Log;
};
