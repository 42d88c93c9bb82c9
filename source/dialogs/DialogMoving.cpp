#include "dialogs/DialogMoving.h"

#include "core/ObjectFactory.h"
#include "core/TestEvents.h"
#include "core/Utils.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "utils/GameConstants.h"

using namespace TZ2;

namespace
{
// The lower edge starts this far above the window.
const float START_GAP = 25.0f;
const int FALL_MS = 250;
const int SWING_MS = 100;
// The overshoot and the swings back, relative to the resting place.
const float SWINGS[] = {12.0f, -8.0f, 4.0f, -2.0f, 0.0f};
} // namespace

const char* const DialogMoving::SOUND_DROPIN = "SOUND_DIALOG_DROPIN";
const char* const DialogMoving::GROUP_MOVE_ON_SCREEN = "MoveOnScreen";

std::shared_ptr<Factory> DialogMoving::Factory() { return std::make_shared<NodeFactory<DialogMoving>>(); }

DialogMoving::DialogMoving() = default;

DialogMoving::~DialogMoving() = default;

void DialogMoving::OnShow() { DropIn(); }

void DialogMoving::DropIn()
{
    const float y = GetY();
    const float top = -START_GAP - GetHeight();
    if (GetDarkenBackground())
        CreateDarkBackground();

    // A group of its own, so that dialogs dropping at the same time do not wait for each other.
    std::shared_ptr<ModifierGroup> group = Animate::Animation(GROUP_MOVE_ON_SCREEN);
    if (!group)
    {
        Platform::OutputDebugString("DialogMoving '" + GetName() + "': no scene to drop in; shown in place\n");
        return;
    }
    SetY(top);
    std::shared_ptr<ModifierSound> landing =
        Animate::PlaySound(SOUND_DROPIN, SECTION_DEFAULT, ModifierSound::PlayStyle(0));
    if (!landing->GetSound())
        Platform::OutputDebugStringFormat("DialogMoving '%s': no sound \"%s\" in section \"%s\"; it lands silently\n",
                                          GetName().c_str(), SOUND_DROPIN, SECTION_DEFAULT);
    std::shared_ptr<Modifier> last =
        group->Then(Animate::MotionY(this, top, y + SWINGS[0], FALL_MS, DISTRIBUTION_LINEAR))->Then(landing);
    for (size_t i = 1; i < sizeof(SWINGS) / sizeof(SWINGS[0]); ++i)
        last = last->Then(Animate::MotionY(this, y + SWINGS[i - 1], y + SWINGS[i], SWING_MS, DISTRIBUTION_LINEAR));
    if (TestEventsOn())
    {
        // What a script checks of the motion: where it starts and where it comes to rest.
        TestEvent("drops " + GetName() + " from " + Utils::ToString(static_cast<int>(top)) + " to " +
                  Utils::ToString(static_cast<int>(y)));
        last->Then(Animate::Call(
            this, [this] { TestEvent("rests " + GetName() + " at " + Utils::ToString(static_cast<int>(GetY()))); }));
    }
}
