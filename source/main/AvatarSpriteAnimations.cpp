// The avatar's own life: breathing, the landing bounce, the victory dance,
// the squash, the eyes and the breathing bubbles.

#include "framework/Application.h"
#include "main/AvatarSprite.h"
#include "main/iMapHost.h"
#include "math/Random.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sprite/ParticleEffect.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
// Each running animation lives in a group under one of these names, and Animate::Stop finds it by
// that name, so the starting and the stopping call must use the same constant.
const char* const GROUP_IDLE = "AvatarSprite::AnimateIdle";
const char* const GROUP_BOING = "AvatarSprite::AnimateBoing";
const char* const GROUP_DANCE = "AvatarSprite::AnimateDance";
const char* const GROUP_SQUISH = "AvatarSprite::AnimateSquish";
const char* const GROUP_EYES = "AvatarSprite::ChangeEyes";

// Half a breath takes 1600 to 1999 ms, the spread being drawn anew for each half. At full breath
// the figure is a little wider and lower than at rest.
const int BREATH_MS = 1600;
const int BREATH_SPREAD_MS = 400;
const float BREATH_X = 1.025f, BREATH_Y = 0.965f;

// Ten swings of 75 ms and the 50 ms return to upright make the 800 ms bounce.
const int BOING_STEP_MS = 75;
const int BOING_END_MS = 50;
// 20 degrees: the first swing of the bounce, each later one a tenth less.
const float BOING_ANGLE = 0.34906587f;

// A hop is half a beat: 310 ms up and 310 ms down fill the 620 ms of the turn, so both end
// together.
const int DANCE_BEAT_MS = 620;
const int DANCE_HOP_MS = 310;
// 6 degrees to either side.
const float DANCE_ANGLE = 0.10471976f;
const float DANCE_HOP = 50.0f;
const float DANCE_X = 1.03f, DANCE_Y = 0.95f;

const int EYES_AHEAD = 0;
const int EYES_BLINK = 1;
// The end is exclusive, as in Draw: the sideways looks are frames 2 to 7.
const int EYES_ASIDE_FIRST = 2;
const int EYES_ASIDE_END = 8;
const int BLINK_MS = 100;

// lo .. hi - 1 from the game's generator; lo without one.
int Draw(int lo, int hi) { return Random::g_Random ? Random::g_Random->GetInt(lo, hi) : lo; }

} // namespace

// Loops by calling itself as the last link of its own chain, so every breath gets new lengths and
// picks up a changed rest scale.
void AvatarSprite::AnimateIdle()
{
    const int a = Draw(0, BREATH_SPREAD_MS);
    const int b = Draw(0, BREATH_SPREAD_MS);
    Animate::Stop(GROUP_IDLE);
    Animate::Stop(GROUP_BOING);
    // A bounce stopped in mid-swing would otherwise leave the figure tilted.
    SetRotation(0.0f);
    const float s = m_Scale;
    if (std::shared_ptr<ModifierGroup> group = Group(GROUP_IDLE))
        group->Then(Animate::Scale(this, s, s, BREATH_X * s, BREATH_Y * s, BREATH_MS + a, DISTRIBUTION_EASE_IN_OUT))
            ->Then(Animate::Scale(this, BREATH_X * s, BREATH_Y * s, s, s, BREATH_MS + b, DISTRIBUTION_EASE_IN_OUT))
            ->Then(Animate::Call(this, &AvatarSprite::AnimateIdle));
}

void AvatarSprite::AnimateBoing()
{
    Animate::Stop(GROUP_IDLE);
    // Breathing may have been stopped half-way, with the figure stretched; the swings only rotate,
    // so the rest scale has to be put back here.
    SetScale(m_Scale);
    std::shared_ptr<ModifierGroup> group = Group(GROUP_BOING);
    if (!group)
        return;
    std::shared_ptr<Modifier> step = group;
    // k falls by an odd number, so its parity flips each time and the swings change sides: 90
    // gives -20 degrees, 81 gives +18, 72 gives -16, down to +2 for 9.
    for (int k = 90; k > 0; k -= 9)
    {
        const float angle = k / 90.0f * BOING_ANGLE * (k % 2 == 0 ? -1.0f : 1.0f);
        step = step->Then(Animate::Rotation(this, angle, BOING_STEP_MS, false, Distributor(DISTRIBUTION_EASE_IN_OUT)));
    }
    step->Then(Animate::Rotation(this, 0.0f, BOING_END_MS, false, Distributor(DISTRIBUTION_EASE_IN_OUT)))
        ->Then(Animate::Call(this, &AvatarSprite::AnimateIdle));
}

// The phase is noted before the beat is built, so GetDance reports it even when no group can be
// had. Each beat ends by calling this with the next phase: 0, 1, 2, 1, 2 and so on.
void AvatarSprite::AnimateDance(int phase)
{
    m_Dance = phase;
    DanceBeat(phase);
}

void AvatarSprite::DanceBeat(int phase)
{
    std::shared_ptr<ModifierGroup> group = Group(GROUP_DANCE);
    if (!group)
        return;
    const float s = m_Scale;
    // Goes from rest to squashed during the fall; the next beat begins by releasing that squash.
    auto squashed = [&] {
        return Animate::Scale(this, s, s, DANCE_X * s, DANCE_Y * s, DANCE_HOP_MS, DISTRIBUTION_EASE_IN_OUT);
    };
    // Both moves are offsets, 50 up and 50 down, so a finished hop ends at the height where it
    // began.
    auto up = [&](eDistribution easing) { return Animate::Motion(this, 0.0f, -DANCE_HOP, DANCE_HOP_MS, true, easing); };
    auto down = [&] { return Animate::Motion(this, 0.0f, DANCE_HOP, DANCE_HOP_MS, true, DISTRIBUTION_EASE_IN); };
    if (phase == 0)
    {
        auto turn = group->Then(
            Animate::Rotation(this, -DANCE_ANGLE, DANCE_BEAT_MS, false, Distributor(DISTRIBUTION_EASE_OUT)));
        auto fall = turn->Also(up(DISTRIBUTION_EASE_OUT))->Then(down());
        fall->Also(squashed())->Then(Animate::Call(this, &AvatarSprite::AnimateDance, 1));
        return;
    }
    // Phase 1 rocks to the right and goes on with 2; any other to the left, on with 1.
    const float angle = phase == 1 ? DANCE_ANGLE : -DANCE_ANGLE;
    auto turn =
        group->Then(Animate::Rotation(this, angle, DANCE_BEAT_MS, false, Distributor(DISTRIBUTION_EASE_IN_OUT)));
    // Takes over from the squash the previous beat's fall ended in, and is back at rest scale when
    // this beat's fall starts.
    turn->Also(Animate::Scale(this, DANCE_X * s, DANCE_Y * s, s, s, DANCE_HOP_MS, DISTRIBUTION_EASE_IN_OUT));
    auto fall = turn->Also(up(DISTRIBUTION_EASE_OUT))->Then(down());
    fall->Also(squashed());
    fall->Then(Animate::Call(this, &AvatarSprite::AnimateDance, phase == 1 ? 2 : 1));
}

// The heights are absolute, taken from y at the start: from 100 the figure goes to 106, then 97,
// then back to 100, in 400 ms.
void AvatarSprite::AnimateSquish()
{
    const float y = GetY();
    const float s = m_Scale;
    std::shared_ptr<ModifierGroup> group = Group(GROUP_SQUISH);
    if (!group)
        return;
    auto press = group->Then(Animate::Scale(this, s, s, 1.11f * s, 0.88f * s, 200, DISTRIBUTION_EASE_OUT));
    press->Also(Animate::MotionY(this, y, y + 6.0f, 200, DISTRIBUTION_LINEAR));
    auto spring =
        press->Then(Animate::Scale(this, 1.1f * s, 0.9f * s, 0.99f * s, 1.02f * s, 100, DISTRIBUTION_EASE_IN_OUT));
    spring->Also(Animate::MotionY(this, y + 6.0f, y - 3.0f, 100, DISTRIBUTION_LINEAR));
    auto settle = spring->Then(Animate::Scale(this, 0.99f * s, 1.02f * s, s, s, 100, DISTRIBUTION_EASE_IN_OUT));
    settle->Also(Animate::MotionY(this, y - 3.0f, y, 100, DISTRIBUTION_LINEAR));
}

int AvatarSprite::GetEyesFrame() const { return m_Eyes ? m_Eyes->GetCurrentFrame() : EYES_AHEAD; }

// Keeps itself going: each call drops the pending look, sets a new one and schedules the next
// call. Without a group the look may still change, but nothing follows it.
void AvatarSprite::ChangeEyes(int frame)
{
    Animate::Stop(GROUP_EYES);
    if (!m_Eyes)
        return;
    std::shared_ptr<ModifierGroup> group = Group(GROUP_EYES);
    // A frame the eyes don't have is ignored, and the present look stays.
    auto show = [this](int n) {
        if (n >= 0 && n < m_Eyes->GetFrameCount())
            m_Eyes->SetCurrentFrame(n);
    };
    auto wait = [&](int ms) {
        if (group)
            group->Then(Animate::Delay(ms))->Then(Animate::Call(this, &AvatarSprite::ChangeEyes, -1));
    };
    if (frame >= 0)
    {
        show(frame);
        wait(Draw(1000, 3000));
        return;
    }
    // 0 to 64 is a blink, 65 chances in 100. Without a generator r is 0, so the eyes only blink.
    const int r = Draw(0, 100);
    if (r <= 64)
    {
        // A blink: the look stays, then the lids close for a moment.
        const int ms = Draw(700, 7500);
        if (group)
            group->Then(Animate::Delay(ms))
                ->Then(Animate::Frame(m_Eyes.get(), EYES_BLINK))
                ->Then(Animate::Delay(BLINK_MS))
                ->Then(Animate::Call(this, &AvatarSprite::ChangeEyes, EYES_AHEAD));
        return;
    }
    // Eyes looking ahead always turn aside here; eyes already elsewhere do so in 40 cases of 100
    // and otherwise return to ahead.
    const bool aside = m_Eyes->GetCurrentFrame() == EYES_AHEAD || Draw(0, 100) >= 60;
    if (aside)
    {
        show(Draw(EYES_ASIDE_FIRST, EYES_ASIDE_END));
        wait(Draw(2500, 5000));
    }
    else
    {
        show(EYES_AHEAD);
        wait(Draw(3000, 10000));
    }
}

void AvatarSprite::CreateGameBreathingBubbles()
{
    ResourceManager* resources = Resources();
    // No resource manager and no such library both end in the message below, leaving m_Bubbles as
    // it was.
    std::shared_ptr<ParticleLibrary> library =
        resources ? resources->GetParticleLibrary("PARTICLE_AVATARBREATH", "scenegameblocktopusboss") : nullptr;
    if (!library)
    {
        Platform::OutputDebugStringFormat(
            "avatar: no particles \"PARTICLE_AVATARBREATH\" in section \"scenegameblocktopusboss\"; "
            "no breathing bubbles\n");
        return;
    }
    SmartPtr<ParticleEffect> effect(new ParticleEffect(library));
    AddChild(effect.get());
    effect->Play();
    effect->SetLocation(108.0f, 104.0f);
    m_BubbleNodes.push_back(SmartPtr<Sprite>(effect.get()));
    m_Bubbles = true;
}

void AvatarSprite::CreateMapBreathingBubbles()
{
    // Null off a land map, so the world map's figure gets no bubbles here.
    iMapHost* map = LandMap();
    Sprite* container = map ? map->GetMapItemsContainer() : nullptr;
    if (!container)
    {
        Platform::OutputDebugStringFormat("avatar: map bubbles need a land map with its map container; none made\n");
        return;
    }
    ResourceManager* resources = Resources();
    std::shared_ptr<ParticleLibrary> library =
        resources ? resources->GetParticleLibrary("PARTICLE_AVATARBUBBLES", "scenelandunderwater") : nullptr;
    if (!library)
    {
        Platform::OutputDebugStringFormat(
            "avatar: no particles \"PARTICLE_AVATARBUBBLES\" in section \"scenelandunderwater\"; "
            "no breathing bubbles\n");
        return;
    }
    // The holder carries the offset from the figure, while the effect inside it measures its
    // particles against the map's container.
    SmartPtr<Sprite> holder(new Sprite());
    holder->SetAnchorPoint(ANCHOR_CENTER);
    AddChild(holder.get());
    SmartPtr<ParticleEffect> effect(new ParticleEffect(library));
    holder->AddChild(effect.get());
    // Bubbles already out keep their place on the map as the figure walks.
    effect->m_RelativeNode = container;
    effect->Play();
    holder->SetLocation(27.0f, 28.0f);
    m_BubbleNodes.push_back(holder);
    m_BubbleNodes.push_back(SmartPtr<Sprite>(effect.get()));
    m_Bubbles = true;
}
