#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Box2D/BallNormal.h"
#include "Box2D/World.h"
#include "core/ObjectFactory.h"
#include "game/OptionsFixture.h"
#include "input/MouseMessageData.h"
#include "math/Random.h"
#include "scenes/CasinoGameFrame.h"
#include "scenes/ScenePachinko.h"
#include "sound/SoundNode.h"
#include "sprite/Sprite.h"
#include "support/TestSupport.h"

namespace PachinkoTest
{
// The machine as the game builds it, watching its own physics steps: the
// ball's velocity on each step since its launch, its highest point and how
// many steps the world took.
class WatchedPachinko : public ScenePachinko
{
public:
    void Step(float seconds) override
    {
        ScenePachinko::Step(seconds);
        ++steps;
        BallNormal* ball = GetBall();
        if (!ball || !ball->DoGravity() || !ball->IsVisible())
        {
            flightSteps = 0;
            return;
        }
        ++flightSteps;
        const b2Vec2 v = ball->GetLinearVelocity();
        if (flightSteps == 3)
            speedAfterTwoSteps = v.Length();
        // The sprite follows the body only when drawn.
        const float y = ball->GetPosition().y * 100.0f;
        highest = std::min(highest, y);
    }

    int steps = 0;
    int flightSteps = 0;
    float speedAfterTwoSteps = 0.0f;
    float highest = 1e9f;
};

inline std::string ReadSource(const std::string& file)
{
    std::ifstream in(TestSupport::SourceDir() + "/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string Cut(const std::string& all, const std::string& open, const std::string& close)
{
    const size_t begin = all.find(open);
    const size_t end = all.find(close, begin);
    if (begin == std::string::npos || end == std::string::npos)
        return std::string();
    return all.substr(begin, end + close.size() - begin);
}

// The game's pachinko description, world files, resources and tuning on the
// real scene manager, the manual clock and a seeded generator.
class PachinkoFixture : public GameTest::OptionsFixture
{
protected:
    // description: the scene's description; empty for the game's own.
    // beforeScene runs once the tuning is read, before the scene is made.
    WatchedPachinko* Start(int coins, int seed = 11, const std::string& description = std::string(),
                           const std::function<void()>& beforeScene = nullptr)
    {
        const std::string scenes = ReadSource("data/properties/scenes.xml");
        std::string pachinko = description;
        if (pachinko.empty())
            pachinko = Cut(scenes, "<ScenePachinko id=\"SCENE_PACHINKO\"", "</ScenePachinko>");
        EXPECT_FALSE(pachinko.empty()) << "the game's data describes the pachinko";
        StartDialogs(pachinko + Cut(scenes, "<SceneCasino id=\"SCENE_CASINO\"", "</SceneCasino>") +
                     "<FadeBlackTransition id=\"TRANSITION_TIP_NODELAY\" name=\"TRANSITION_TIP_NODELAY\" "
                     "wait=\"false\" time=\"100\"/>");
        Game().m_ObjectFactory->SetFactory("ScenePachinko", std::make_shared<TZ2::NodeFactory<WatchedPachinko>>());
        UseGameResources({"properties/Pachinko"});
        for (const char* section : {"default", ScenePachinko::SECTION, CasinoGameFrame::SECTION_CASINO_GENERIC})
            LoadSection(section);
        TZ2::Random::CreateInstance(seed);
        QuarrixPlayer& player = AddPlayer("Ann");
        player.m_CurrentLand = 3;
        player.m_MaxUnlockedLand = 3;
        player.m_Coins = coins;
        player.SetSeenCasinoGameIntro(CasinoGameFrame::PACHINKO.introIndex);
        if (beforeScene)
            beforeScene();

        auto* game = dynamic_cast<WatchedPachinko*>(Manager().CreateScene(ScenePachinko::NAME));
        EXPECT_TRUE(game);
        if (!game)
            return nullptr;
        Manager().GotoScene(game);
        Frames(200);
        return game;
    }

    QuarrixPlayer& Player() { return *QuarrixPlayer::GetCurrent(); }

    // How often the scene's sound of that name was played since the last clear.
    static int Played(ScenePachinko& game, const std::string& name)
    {
        TZ2::SoundNode* node = game.GetSoundNode(name);
        int count = 0;
        for (const GameTest::Play& play : Plays())
            if (node && play.sound == node->GetSound().get())
                ++count;
        return count;
    }

    void Frames(int ms, int step = 20)
    {
        for (int t = 0; t < ms; t += step)
            Frame(step);
    }

    static void Down(ScenePachinko& game, float x, float y) { game.OnMouseLeftDown(TZ2::MouseMessageData(x, y)); }
    static void Move(ScenePachinko& game, float x, float y) { game.OnMouseMoved(TZ2::MouseMessageData(x, y)); }
    static void Up(ScenePachinko& game, float x, float y) { game.OnMouseLeftUp(TZ2::MouseMessageData(x, y)); }

    // A point on the handle picture at rest.
    static TZ2::Point_t<float> OnHandle(ScenePachinko& game)
    {
        TZ2::Sprite* handle = game.GetLauncherHandle();
        return TZ2::Point_t<float>(handle->GetX(), handle->GetY() + handle->GetHeight() / 2.0f);
    }

    // A press, a drag to the height and the release there.
    static void Pull(ScenePachinko& game, float y)
    {
        const TZ2::Point_t<float> at = OnHandle(game);
        Down(game, at.x, at.y);
        Move(game, at.x, y);
        Up(game, at.x, y);
    }

    // Frames until the ball has left the launcher; false when it never does.
    bool UntilLaunched(WatchedPachinko& game, int limit = 2000)
    {
        for (int t = 0; t < limit; t += 17)
        {
            if (game.GetBall() && game.GetBall()->DoGravity() && game.GetBall()->IsVisible())
                return true;
            Frame(17);
        }
        return false;
    }
};
} // namespace PachinkoTest
