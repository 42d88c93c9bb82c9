#pragma once

#include <string>

#include "scenes/SceneQuarrix.h"

namespace TZ2
{
class BaseObject;
class KeyboardMessageData;
class Message;
class MouseMessageData;
} // namespace TZ2

// A play scene class living a plain scene's life when the scene manager
// shows it: no boards of its own, no level flow, no pause handling, so that
// a board test owns the boards and the states.
template <class Base>
class PlainPlayScene : public Base
{
public:
    void OnInitialize() override { SceneQuarrix::OnInitialize(); }
    void OnShow() override { SceneQuarrix::OnShow(); }
    void OnActivate() override { SceneQuarrix::OnActivate(); }
    void OnDeactivate() override { SceneQuarrix::OnDeactivate(); }
    void Tick(int ms) override { SceneQuarrix::Tick(ms); }
    void HandleCommand(const std::string&, TZ2::BaseObject*) override {}
    void ProcessMessage(const TZ2::Message&) override {}
    bool OnKeyDown(const TZ2::KeyboardMessageData&) override { return false; }
    bool OnMouseMoved(const TZ2::MouseMessageData&) override { return false; }
    bool OnMouseLeftDown(const TZ2::MouseMessageData&) override { return false; }
};
