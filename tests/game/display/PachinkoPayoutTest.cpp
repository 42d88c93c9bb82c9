// The pachinko's money side on the game's own board: a clicked launch takes
// the bet, and the ball, placed by the test on a chosen bucket or handed to
// the bucket handler directly, pays, loses or is given back with its bet.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "Box2D/Body.h"
#include "dialogs/DialogCasinoWarning.h"
#include "framework/Application.h"
#include "game/PachinkoFixture.h"
#include "io/BasicProperties.h"
#include "modifier/Animate.h"
#include "sprite/Label.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Switch.h"
#include "utils/NumberLabel.h"

using namespace TZ2;
using namespace PachinkoTest;

namespace
{
class PachinkoPayoutTest : public PachinkoFixture
{
protected:
    // The game with bucket 5 paying 3, bucket 1 losing and the data's bets (10, 20, 50, 100).
    WatchedPachinko* Open(int coins)
    {
        return Start(coins, 11, std::string(), []() {
            auto& ints = g_App->m_BasicProperties->m_IntProperties;
            ints["PACHINKO_BUCKET_PAYOUT_MULTIPLIER_5"] = 3;
            ints["PACHINKO_BUCKET_PAYOUT_MULTIPLIER_1"] = 0;
            ints["PACHINKO_BUCKET_PAYOUT_MULTIPLIER_15"] = 2;
            ints["PACHINKO_BUCKET_PAYOUT_MULTIPLIER_17"] = 2;
        });
    }
    // A click on the handle and the wait for the ball to leave the launcher.
    BallNormal* Launch(WatchedPachinko& game)
    {
        const Point_t<float> at = OnHandle(game);
        Down(game, at.x, at.y);
        Up(game, at.x, at.y);
        EXPECT_EQ(game.GetGameState(), ScenePachinko::STATE_IN_PLAY);
        EXPECT_TRUE(UntilLaunched(game));
        return game.GetBall();
    }
    Body* BodyOf(ScenePachinko& game, const std::string& name)
    {
        return game.GetWorld() && game.GetWorld()->HasBody(name) ? game.GetWorld()->GetBody(name) : nullptr;
    }
    template <class T>
    T* Node(ScenePachinko& game, const std::string& name)
    {
        return dynamic_cast<T*>(game.GetChild(name, true));
    }
    // Frames until the state changes from in play or the time is up; the time taken.
    int UntilLanded(WatchedPachinko& game, int limit)
    {
        for (int t = 0; t < limit; t += 20)
        {
            if (game.GetGameState() != ScenePachinko::STATE_IN_PLAY)
                return t;
            Frame(20);
        }
        return -1;
    }
};
} // namespace

// Every kind of body the bucket handler sees, with the ball in flight.
TEST_F(PachinkoPayoutTest, EachBodyPaysLosesOrIsIgnored)
{
    struct Case
    {
        const char* body;
        int bucket;      // 0: no bucket, the ball stays in play
        int coinsAfter;  // 100 - 10 at launch, + the payout at the hit
        const char* sound;
        int readyAfter; // ms from the hit to state 1, about
    };
    const Case cases[] = {
        {"BUCKET_5", 5, 120, "SOUND_PACHINKO_WIN", 2900},
        {"BUCKET_1", 1, 90, "SOUND_PACHINKO_LOSE", 1700},
        {"BUCKET_14", 0, 90, nullptr, 0},
        {"BUCKET_SMALL_COLLISION_BORDER_SIDE_2_1", 0, 90, nullptr, 0},
        {"BOTTOM_BUCKET_WALL_3", 0, 90, nullptr, 0},
        {"BUCKET_SMALL_COLLISION_TRIGGER_2", 15, 110, "SOUND_PACHINKO_WIN", 2900},
        {"BUCKET_SMALL_COLLISION_TRIGGER_4", 17, 110, "SOUND_PACHINKO_WIN", 2900},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        WatchedPachinko* game = Open(100);
        ASSERT_TRUE(game);
        EXPECT_EQ(game->GetTotalBet(), 10);
        EXPECT_EQ(Node<Label>(*game, "LABEL_BUCKET_5")->GetText(), UTF8String("+30"));
        SmartPtr<BallNormal> held(Launch(*game));
        BallNormal* ball = held.get();
        ASSERT_TRUE(ball);
        EXPECT_EQ(Player().m_Coins, 90) << "the bet leaves at the launch";
        Body* body = BodyOf(*game, c.body);
        if (!body) // the board has no body named exactly "BUCKET_14": one is made for the case
            body = dynamic_cast<Body*>(game->CreateObject(c.body, "BUCKET_NORMAL", 560.0f, 60.0f, 0.0f, 1));
        ASSERT_TRUE(body);
        Plays().clear();
        game->OnBallBucketCollision(ball, body);
        game->OnBallBucketCollision(ball, body); // a second contact in the same step
        if (c.bucket == 0)
        {
            EXPECT_EQ(game->GetBall(), ball);
            EXPECT_FALSE(ball->IsExtinct());
            EXPECT_EQ(game->GetGameState(), ScenePachinko::STATE_IN_PLAY);
            EXPECT_EQ(Player().m_Coins, 90);
            EndApp();
            continue;
        }
        EXPECT_FALSE(game->GetBall());
        EXPECT_TRUE(ball->IsExtinct());
        EXPECT_FALSE(ball->IsVisible());
        EXPECT_EQ(Player().m_Coins, c.coinsAfter) << "paid once";
        EXPECT_EQ(Node<NumberLabel>(*game, "FONT_TTL_WINNINGS")->GetText(), UTF8String(std::to_string(c.coinsAfter)));
        EXPECT_EQ(Played(*game, c.sound), 1);
        const float y = Node<Label>(*game, "LABEL_BUCKET_5")->GetY();
        Frame(20);
        if (c.bucket == 5)
        {
            EXPECT_TRUE(Node<Sprite>(*game, "HIGHLIGHT_BUCKET_5")->IsVisible()) << "the highlight flashes";
            Label* label = Node<Label>(*game, "LABEL_BUCKET_5");
            Frames(740);
            EXPECT_LT(label->GetY(), y - 50.0f) << "the label rises";
            EXPECT_LT(label->GetColor().a, 0.9f) << "and fades";
            Frames(1300);
            EXPECT_FALSE(Node<Sprite>(*game, "HIGHLIGHT_BUCKET_5")->IsVisible());
            EXPECT_FLOAT_EQ(label->GetY(), y);
            EXPECT_EQ(label->GetText(), UTF8String("+30"));
        }
        if (c.bucket == 15)
        {
            Sprite* tiki = Node<Sprite>(*game, "WIN_ANIM_TIKI_BUCKET_15");
            ASSERT_TRUE(tiki);
            EXPECT_TRUE(tiki->IsVisible());
            EXPECT_TRUE(Animate::GetGroup("SmallBucketAnimate2"));
        }
        if (c.bucket == 17)
        {
            const auto& pool = *game->GetParticlePool("PARTICLE_FRUIT_BASKET");
            EXPECT_TRUE(pool[0]->IsVisible());
            EXPECT_FLOAT_EQ(pool[0]->GetX(), 486.0f);
            EXPECT_FLOAT_EQ(pool[0]->GetY(), 366.0f);
        }
        if (c.bucket == 1)
        {
            Sprite* sorry = Node<Sprite>(*game, "SORRY_BUCKET_1");
            EXPECT_TRUE(sorry->IsVisible());
        }
        const int t = UntilLanded(*game, 4000) + (c.bucket == 5 ? 2060 : 0);
        EXPECT_NEAR(t, c.readyAfter, 120);
        EXPECT_EQ(game->GetGameState(), ScenePachinko::STATE_READY);
        if (c.bucket == 1)
        {
            EXPECT_FALSE(Node<Sprite>(*game, "SORRY_BUCKET_1")->IsVisible());
        }
        EndApp();
    }
}

TEST_F(PachinkoPayoutTest, BetsFollowTheCoinsAndTheState)
{
    // 35 coins: bet 20 chosen; "BET_2" in play is ignored; a loss leaves 15,
    // so the 10 becomes the bet at once, without the pop-out.
    WatchedPachinko* game = Open(35);
    ASSERT_TRUE(game);
    game->HandleCommand("BET_3", nullptr);
    EXPECT_EQ(game->GetTotalBet(), 10) << "50 is more than the coins";
    EXPECT_TRUE(game->GetChild("BUTTON_BET_1", true));
    game->HandleCommand("BET_2", nullptr);
    EXPECT_EQ(game->GetTotalBet(), 20);
    EXPECT_TRUE(Node<Switch>(*game, "BUTTON_BET_2")->IsChecked());
    EXPECT_FALSE(Node<Switch>(*game, "BUTTON_BET_1")->IsChecked());
    Frames(700);
    EXPECT_EQ(Node<Label>(*game, "LABEL_BUCKET_5")->GetText(), UTF8String("+60"));
    BallNormal* ball = Launch(*game);
    ASSERT_TRUE(ball);
    EXPECT_EQ(Player().m_Coins, 15);
    game->HandleCommand("BET_1", nullptr);
    EXPECT_EQ(game->GetTotalBet(), 20) << "no bet changes in play";
    game->OnBallBucketCollision(ball, BodyOf(*game, "BUCKET_1"));
    EXPECT_GE(UntilLanded(*game, 2500), 0);
    EXPECT_EQ(game->GetGameState(), ScenePachinko::STATE_READY);
    EXPECT_EQ(game->GetTotalBet(), 10);
    EXPECT_EQ(game->GetSelectedBet(), 0);
    EXPECT_TRUE(Node<Switch>(*game, "BUTTON_BET_1")->IsChecked());
    EXPECT_FALSE(Node<Switch>(*game, "BUTTON_BET_2")->IsEnabled());
    Label* label = Node<Label>(*game, "LABEL_BUCKET_5");
    EXPECT_EQ(label->GetText(), UTF8String("+30"));
    EXPECT_FLOAT_EQ(label->GetScaleX(), 1.0f) << "no pop-out";

    // A second loss leaves 5 coins, fewer than the smallest bet: out of coins
    // after the sorry sign, with the warning, and the handle cannot be held.
    ball = Launch(*game);
    ASSERT_TRUE(ball);
    game->OnBallBucketCollision(ball, BodyOf(*game, "BUCKET_3"));
    EXPECT_EQ(game->GetGameState(), ScenePachinko::STATE_IN_PLAY);
    EXPECT_GE(UntilLanded(*game, 2500), 1500);
    EXPECT_EQ(Player().m_Coins, 5);
    EXPECT_EQ(game->GetGameState(), ScenePachinko::STATE_OUT_OF_COINS);
    EXPECT_TRUE(game->GetDialog(DialogCasinoWarning::NAME));
    for (int k = 1; k <= 4; ++k)
        EXPECT_FALSE(Node<Switch>(*game, "BUTTON_BET_" + std::to_string(k))->IsEnabled()) << k;
    const Point_t<float> at = OnHandle(*game);
    Down(*game, at.x, at.y);
    EXPECT_FALSE(game->IsHandleGrabbed());
}

TEST_F(PachinkoPayoutTest, EnteringWithoutABetsWorthOfCoins)
{
    for (int coins : {0, 3})
    {
        SCOPED_TRACE(coins);
        WatchedPachinko* game = Open(coins);
        ASSERT_TRUE(game);
        EXPECT_EQ(game->GetGameState(), ScenePachinko::STATE_OUT_OF_COINS);
        EXPECT_TRUE(game->GetDialog(DialogCasinoWarning::NAME));
        EXPECT_EQ(game->GetLauncherHandle()->GetCurrentFrame(), ScenePachinko::HANDLE_DISABLED);
        for (int k = 1; k <= 4; ++k)
            EXPECT_FALSE(Node<Switch>(*game, "BUTTON_BET_" + std::to_string(k))->IsEnabled()) << k;
        game->HandleCommand("BET_1", nullptr);
        const Point_t<float> at = OnHandle(*game);
        Down(*game, at.x, at.y);
        Up(*game, at.x, at.y);
        EXPECT_EQ(game->GetGameState(), ScenePachinko::STATE_OUT_OF_COINS);
        EXPECT_EQ(Player().m_Coins, coins);
        EndApp();
    }
}

// A ball that will not land is taken back with its bet, and play goes on.
TEST_F(PachinkoPayoutTest, LostBallsAreRecoveredWithTheirBet)
{
    enum eLost
    {
        OUTSIDE,  // frozen outside the world's area
        ASLEEP,   // still on a ledge
        ENDLESS,  // kept moving in the air, never landing
    };
    struct Case
    {
        const char* name;
        eLost how;
        int notBefore; // ms from the start of the trouble
        int by;
    };
    const Case cases[] = {{"outside", OUTSIDE, 0, 200}, {"asleep", ASLEEP, 2900, 3300}, {"endless", ENDLESS, 29000, 31000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WatchedPachinko* game = Open(100);
        ASSERT_TRUE(game);
        // Held here: the scene lets go of a recovered ball.
        SmartPtr<BallNormal> ball(Launch(*game));
        ASSERT_TRUE(ball);
        EXPECT_EQ(Player().m_Coins, 90);
        World* world = game->GetWorld();
        int t = 0;
        if (c.how == OUTSIDE)
            ball->SetXForm(-5000.0f, -5000.0f);
        for (; t < 32000 && game->GetGameState() == ScenePachinko::STATE_IN_PLAY; t += 20)
        {
            if (c.how == ASLEEP)
            {
                ball->SetDoGravity(false);
                ball->PutToSleep();
                ball->SetXForm(560.0f, 60.0f);
            }
            else if (c.how == ENDLESS)
            {
                ball->SetDoGravity(false);
                ball->SetXForm(560.0f, 60.0f);
                world->ApplyForce(ball.get(), Point_t<float>(0.0f, 40.0f));
            }
            Frame(20);
        }
        EXPECT_GE(t, c.notBefore);
        EXPECT_LE(t, c.by);
        EXPECT_EQ(game->GetGameState(), ScenePachinko::STATE_READY);
        EXPECT_FALSE(game->GetBall());
        EXPECT_TRUE(ball->IsExtinct());
        EXPECT_EQ(Player().m_Coins, 100) << "the bet is given back";
        EXPECT_EQ(game->GetRecoveredBalls(), 1);
        // The next ball launches and lands as usual.
        BallNormal* next = Launch(*game);
        ASSERT_TRUE(next);
        EXPECT_NE(next, ball.get());
        EndApp();
    }
}

// The whole way through the physics: the ball, set just above a bucket,
// falls in, the contact is routed to the scene and the bucket pays.
TEST_F(PachinkoPayoutTest, ABallDroppedAboveABucketLandsInIt)
{
    WatchedPachinko* game = Open(100);
    ASSERT_TRUE(game);
    SmartPtr<BallNormal> ball(Launch(*game));
    ASSERT_TRUE(ball);
    Body* bucket = BodyOf(*game, "BUCKET_5");
    ASSERT_TRUE(bucket);
    ball->PutToSleep();
    ball->SetXForm(bucket->GetPosition().x * 100.0f, bucket->GetPosition().y * 100.0f - 30.0f);
    for (int t = 0; t < 3000 && game->GetBall(); t += 20)
        Frame(20);
    EXPECT_FALSE(game->GetBall());
    EXPECT_EQ(game->GetLastBucket(), "BUCKET_5");
    EXPECT_EQ(Player().m_Coins, 120);
    // A new visit starts at the first bet again.
    game->HandleCommand("BET_3", nullptr);
    EndApp();
    WatchedPachinko* again = Open(100);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetSelectedBet(), 0);
    EXPECT_EQ(again->GetTotalBet(), 10);
}
