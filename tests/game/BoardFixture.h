#pragma once

#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "framework/SceneManager.h"
#include "graphics/Renderer.h"
#include "game/PlainPlayScene.h"
#include "game/RecordingBoardHost.h"
#include "main/GameBoardBase.h"
#include "resources/ResourceManager.h"
#include "window/GameWindowHeadless.h"
#include "input/InputHandler.h"
#include "message/MessageSender.h"
#include "scene/EngineFixture.h"
#include "scene/SyntheticInput.h"
#include "scene/TestFrameDriver.h"

// The feed and level members tests of any board class read and set.
template <class Base>
class OpenBoard : public Base
{
public:
    int LinesLeft() const { return this->m_LinesLeft; }
    int Speed() const { return this->m_Speed; }
    int Colours() const { return this->m_NumColors; }
    int StartRows() const { return this->m_StartRows; }
    int FeedCountdown() const { return this->m_FeedCountdown; }
    void SetLinesLeft(int lines) { this->m_LinesLeft = lines; }
    void SetBlocksSincePowerup(int b) { this->m_BlocksSincePowerup = b; }
};

// A board's world without pictures of the art or a clock: the engine fixture
// with input (as the scene layer's input fixture sets it up), a seeded random generator, a resource manager whose section
// "scenegamebase" holds generated test pictures (32-pixel blocks, 21 on the
// small board), and a RecordingHostScene (a plain scene that is the boards' recording host) made the current main scene through
// the real scene manager, so that named animations run in its group. Frames
// run with m_Driver on the manual clock.
class BoardFixture : public EngineFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A board of the class under the scene, set up with the palette and
    // counted among the scene's boards.
    template <class Board = GameBoardBase>
    Board* MakeBoard(int palette = 0, float x = 100.0f, float y = 50.0f)
    {
        TZ2::SmartPtr<Board> board(new Board());
        board->SetLocation(x, y);
        board->SetParentScene(m_Scene.get());
        m_Scene->AddChild(board.get());
        m_Scene->AddBoard(board.get());
        board->Initialize(palette);
        return board.get();
    }

    // The resource manager over the test pictures; a fixture on the game's own
    // data replaces it.
    virtual void SetUpResources();
    // The headless window, bus and input handler; a display fixture has its own window.
    virtual bool UsesInput() const { return true; }

    // Frames of the given length until the total has passed.
    void Run(int total, int frame = 10);

    // Gives the board a fresh pair of covers (the bottom one hidden, the top
    // one shown) and expects one board's covers: the bottom one shown and
    // taking clicks unless the computer plays, the top one neither; then
    // takes the covers away again, which must be safe.
    void ExpectSingleBoardCovers(GameBoardBase* board, bool ai);

    std::shared_ptr<TZ2::MessageSender> m_Bus;
    std::shared_ptr<TZ2::GameWindowHeadless> m_Window;
    std::shared_ptr<TZ2::InputHandler> m_InputHandler;
    std::unique_ptr<SyntheticInput> m_Input;
    TestFrameDriver m_Driver;
    std::shared_ptr<TZ2::Renderer> m_Renderer;
    std::shared_ptr<TZ2::ResourceManager> m_Resources;
    std::shared_ptr<TZ2::SceneManager> m_Manager;
    TZ2::SmartPtr<RecordingHostScene> m_Scene;
};
