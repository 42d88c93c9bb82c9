#pragma once

#include <memory>

#include "window/GameWindowHeadless.h"
#include "input/InputHandler.h"
#include "message/MessageSender.h"
#include "scene/EngineFixture.h"
#include "scene/SyntheticInput.h"
#include "scene/TestFrameDriver.h"

// The engine fixture with the application's message bus, a focused headless
// game window of 1024 by 768 and the input handler on the game tree,
// registered on the bus as the application does. Tests send input with
// m_Input and run frames with m_Driver, so widgets get their input through
// the real handler in the frame's input step.
class InputFixture : public EngineFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<TZ2::MessageSender> m_Bus;
    std::shared_ptr<TZ2::GameWindowHeadless> m_Window;
    std::shared_ptr<TZ2::InputHandler> m_InputHandler;
    std::unique_ptr<SyntheticInput> m_Input;
    TestFrameDriver m_Driver;
};
