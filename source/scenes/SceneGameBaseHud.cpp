// The play scene's heads-up display: score, level, lines and coins, the
// points pop-ups and the challenge title.
#include "scenes/SceneGameBase.h"

#include <algorithm>
#include <climits>

#include "framework/Application.h"
#include "graphics/BitmapFont.h"
#include "io/BasicProperties.h"
#include "main/QuarrixPlayer.h"
#include "math/AnchorPoint.h"
#include "math/Color.h"
#include "modifier/Animate.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sprite/Label.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"
#include "utils/Children.h"
#include "utils/NumberLabel.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const char* const HUD_SECTION = "scenegamebase";
const char* const POPUP_FONT = "FONT_UI_NUM";
const char* const POPUP_GROUP = "SceneGameBase::ShowBonusScore";
const char* const CHALLENGE_GROUP = "ShowChallengeIntro";

// Below this many lines left the siren sounds its warning.
const int SIREN_LINES = 5;

// The points pop-up: layer colours as 0xAARRGGBB (body hidden, outline, shadow).
const unsigned int POPUP_LAYER_COLORS[] = {0x00000000u, 0xFF66FE00u, 0xFF000080u};
const float POPUP_CHAR_SPACING = 3.0f;
const float POPUP_RISE = 200.0f;
const int POPUP_FADE_IN_MS = 100;
const int POPUP_RISE_MS = 2000;
const int POPUP_HOLD_MS = 1000;
const int POPUP_FADE_OUT_MS = 500;

// The challenge title: fade in, hold, start the game, fade out while it runs.
const int TITLE_FADE_IN_MS = 700;
const int TITLE_HOLD_MS = 1100;
const int TITLE_FADE_OUT_MS = 1500;

// Coin counts from which the coin plate shows its wider frames.
const int COIN_PLATE_WIDE = 1000;
const int COIN_PLATE_WIDEST = 10000;

// The string of the challenge title's mode line; null: the line keeps its text.
const char* ChallengeTitleKey(int challengeType)
{
    switch (challengeType)
    {
    case NODE_CLASSIC:
        return "TEXT_CHALLENGE_INTRO_TITLE_MODE_CLASSIC";
    case NODE_RELAPSE:
        return "TEXT_CHALLENGE_INTRO_TITLE_MODE_RELAPSE";
    case NODE_STRATEGY:
        return "TEXT_CHALLENGE_INTRO_TITLE_MODE_STRATEGY";
    case NODE_PUZZLE:
        return "TEXT_CHALLENGE_INTRO_TITLE_MODE_PUZZLE";
    case NODE_DOUBLE_CLASSIC:
        return "TEXT_CHALLENGE_INTRO_TITLE_MODE_DOUBLE_CLASSIC";
    case NODE_DOUBLE_RELAPSE:
        return "TEXT_CHALLENGE_INTRO_TITLE_MODE_DOUBLE_RELAPSE";
    case NODE_DOUBLE_STRATEGY:
        return "TEXT_CHALLENGE_INTRO_TITLE_MODE_DOUBLE_STRATEGY";
    case NODE_BOSS:
        return "TEXT_CHALLENGE_INTRO_TITLE_MODE_BOSS";
    default:
        return nullptr;
    }
}

// The coin plate's frame, wider for longer numbers.
int CoinPlateFrame(int coins)
{
    // The larger limit is tested first, since 10000 also passes the smaller one: 999 gives frame
    // 0, 1000 gives frame 1 and 10000 gives frame 2.
    if (coins >= COIN_PLATE_WIDEST)
        return 2;
    return coins >= COIN_PLATE_WIDE ? 1 : 0;
}

} // namespace

// Moves the shown number one step towards the score and returns the step for the next call, about
// a fifth larger. From 0 towards 100 with step 10, it shows 10 and returns 10 + 2 + 1 = 13.
int SceneGameBase::RollUpScore(int& shown, int score, int step)
{
    // Nothing left to count, so the step falls back to 1 and the next rise starts slowly. A score
    // below the shown number does not count downwards.
    if (shown >= score)
        return 1;
    // In 64 bits: the sum of two large ints must not wrap.
    long long next = step;
    // Halving brakes the count near its end: at 95 of 100, a step of 40 shrinks to 20, 10 and then
    // 5, which lands exactly on 100.
    while (shown + next > score)
        next /= 2;
    // Halving a positive step stops at 1 at the latest, because shown is below score here; this
    // catches a step passed in as 0, which would never advance.
    if (next == 0)
        next = 1;
    shown = static_cast<int>(shown + next);
    return static_cast<int>(std::min<long long>(next + next / 5 + 1, INT_MAX));
}

void SceneGameBase::SetupUILabels()
{
    const GameModes::Mode* mode = ModeRow();
    // A mode number without a row is treated like a mode with no HUD, and the labels are left
    // untouched.
    const GameModes::eHud hud = mode ? mode->hud : GameModes::HUD_NONE;
    if (hud == GameModes::HUD_NONE)
        return;
    if (m_LinesLabel)
        m_LinesLabel->SetVisible(true);
    if (hud == GameModes::HUD_LINES_AND_LEVEL)
        SetLevelSprite(m_Level);
    if (m_ScoreLabel)
    {
        m_ScoreLabel->SetVisible(true);
        m_ScoreLabel->SetNumber(m_Score);
    }
}

// Sets the score and its label at once, with no roll-up; UpdateScoreSprite later counts towards
// the m_Score stored here.
void SceneGameBase::SetScoreSprite(int score)
{
    m_Score = score;
    if (m_ScoreLabel)
        m_ScoreLabel->SetNumber(score);
}

void SceneGameBase::SetLevelSprite(int level)
{
    // Quest mode never shows the level through this method, even when SetupUILabels asks for it.
    if (m_QuestMode || !m_LevelLabel)
        return;
    m_LevelLabel->SetVisible(true);
    m_LevelLabel->SetNumber(level);
}

void SceneGameBase::UpdateScoreSprite(bool now)
{
    if (!m_ScoreLabel)
        return;
    if (now)
    {
        m_ScoreLabel->SetNumber(m_Score);
        return;
    }
    // The label itself holds the rolling number; only the step is kept in the scene. Each call
    // advances once, so the speed of the count depends on how often this is called.
    int shown = m_ScoreLabel->GetNumber();
    const int before = shown;
    m_ScoreRollUpStep = RollUpScore(shown, m_Score, m_ScoreRollUpStep);
    if (shown != before)
        m_ScoreLabel->SetNumber(shown);
}

void SceneGameBase::SetLinesLeftSprite(int lines)
{
    if (!m_LinesLabel)
        return;
    m_LinesLabel->SetVisible(true);
    m_LinesLabel->SetNumber(lines);
    // A number no mode uses keeps the siren.
    const GameModes::Mode* mode = ModeRow();
    const bool siren = !mode || mode->siren;
    // The warning covers 1 to 5 lines: 6 is too early, and at 0 there is nothing left to warn
    // about. Every call within that range plays the siren again.
    if (lines >= 1 && lines <= SIREN_LINES && siren && m_LinesSiren)
    {
        m_LinesSiren->SetVisible(true);
        m_LinesSiren->Play();
    }
}

void SceneGameBase::SetUICoinCount(int coins)
{
    if (!m_QuestMode)
        return;
    if (auto* label = ChildAs<NumberLabel>(this, "COIN_NUM"))
        label->SetNumber(coins);
    if (auto* plate = ChildAs<Sprite>(this, "coinnumberholder"))
        plate->SetCurrentFrame(CoinPlateFrame(coins));
}

void SceneGameBase::ShowBonusScore(int points, float x, float y)
{
    ResourceManager* resources = Resources();
    std::shared_ptr<BitmapFont> font = resources ? resources->GetFont(POPUP_FONT, HUD_SECTION) : nullptr;
    SmartPtr<NumberLabel> label(new NumberLabel(font));
    label->SetAnchorPoint(ANCHOR_CENTER);
    label->SetPivotPoint(ANCHOR_CENTER);
    label->SetAlignH(ALIGN_H_CENTER);
    label->SetPaddingStyle(PADDING_NONE);
    label->SetExtraCharSpacing(POPUP_CHAR_SPACING);
    label->SetNumber(points);
    // The loop bound must match the number of entries in POPUP_LAYER_COLORS.
    for (int layer = 0; layer < 3; ++layer)
        label->SetLayerColor(Color(POPUP_LAYER_COLORS[layer]), layer);

    // The pop-up goes just before the level-complete node when there is one, otherwise directly
    // under the scene.
    if (GameNode* anchor = FindChild("LEVEL_COMPLETE"))
        GameTree::LinkNodeBefore(anchor, label.get());
    else
        GameTree::LinkNodeUnder(this, label.get());
    label->SetLocation(x, y);
    // Made transparent before it becomes visible, so it cannot flash at full strength before the
    // fade-in.
    label->SetAlpha(0.0f);
    label->SetVisible(true);

    const std::shared_ptr<ModifierGroup>& animations = GetAnimationGroup();
    if (!animations)
        return;
    std::shared_ptr<ModifierGroup> group = Animate::Group(POPUP_GROUP);
    animations->Then(group);
    group->Then(Animate::Alpha(label.get(), 0.0f, 1.0f, POPUP_FADE_IN_MS));
    // The target lies at a smaller y: a pop-up placed at 500 travels to 300.
    group->Then(Animate::MotionY(label.get(), y, y - POPUP_RISE, POPUP_RISE_MS, DISTRIBUTION_LINEAR));
    // The clean-up call comes last in this chain because the steps before it still work on the
    // label.
    group->Then(Animate::Delay(POPUP_HOLD_MS))
        ->Then(Animate::Alpha(label.get(), 1.0f, 0.0f, POPUP_FADE_OUT_MS))
        ->Then(Animate::Visible(label.get(), false))
        ->Then(Animate::Call(this, &SceneGameBase::OnBonusScoreDoneAnimating, label.get()));
}

void SceneGameBase::OnBonusScoreDoneAnimating(NumberLabel* label)
{
    // Marks the label for removal instead of deleting it inside its own animation's callback.
    if (label)
        label->SetObsolete(true);
}

// Shows the title and also starts the level: StartGame is reached either through the animation or
// directly when the title cannot be shown, so a caller should not start the game as well.
void SceneGameBase::DisplayChallengeTitle()
{
    if (auto* name = ChildAs<Label>(this, "CHALLENGE_NAME"))
        name->SetText(m_LevelRecord.m_Title);
    const char* key = ChallengeTitleKey(m_LevelRecord.m_Type);
    auto* mode = ChildAs<Label>(this, "MODE_NAME");
    // The mode line is optional; if the label, key or properties are missing it keeps its text and
    // the title still runs.
    if (mode && key && g_App && g_App->m_BasicProperties)
        mode->SetText(g_App->m_BasicProperties->GetString(key));

    auto* intro = ChildAs<Sprite>(this, "CHALLENGE_INTRO");
    std::shared_ptr<ModifierGroup> group = Animate::Animation(CHALLENGE_GROUP);
    if (!intro || !group)
    {
        // Without the title the level must still begin.
        Platform::OutputDebugString("Play scene: no \"CHALLENGE_INTRO\" or no main scene to show it; the game "
                                    "starts without the challenge title\n");
        StartGame(m_Level);
        return;
    }
    intro->SetAlpha(0.0f);
    // The game starts after 700 + 1100 = 1800 ms, and the title then takes another 1500 ms to fade
    // over the running level. Moving the call to the end of the chain would delay play by that
    // time.
    group->Then(Animate::Visible(intro, true))
        ->Then(Animate::Alpha(intro, 0.0f, 1.0f, TITLE_FADE_IN_MS))
        ->Then(Animate::Delay(TITLE_HOLD_MS))
        ->Then(Animate::Call(this, &SceneGameBase::StartGame, m_Level))
        ->Then(Animate::Alpha(intro, 1.0f, 0.0f, TITLE_FADE_OUT_MS))
        ->Then(Animate::Visible(intro, false));
}
