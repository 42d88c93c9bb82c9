/*
 * Runs the loading screen, with Tick as its engine. OnInitialize sets up music, partners, progress
 * bar and busy cursor; after that each Tick adds to m_Elapsed and either redraws the bar from the
 * resource manager's progress or, once loading is complete and the minimum time has passed, sets
 * m_Done and queues GotoSelection. SetProperties can replace the minimum time beforehand, and
 * m_Done keeps the exit from being queued twice.
 */
#include "scenes/SceneLoad.h"

#include <algorithm>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "framework/SceneManager.h"
#include "io/AbstractProperty.h"
#include "io/PropertyNode.h"
#include "io/PropertyStore.h"
#include "io/PropertyVector.h"
#include "math/Rectangle.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sound/SoundManager.h"
#include "sprite/Sprite.h"
#include "utils/Children.h"
#include "utils/GameConstants.h"
#include "utils/GameData.h"
#include "utils/Services.h"
#include "scenes/SceneSelection.h"

using namespace TZ2;

namespace
{
const char* const PARTNERS_VECTOR = "partners";
} // namespace

const char* const SceneLoad::PARTNERS_FILE = "properties/partners.xml";
const char* const SceneLoad::PROGRESS_BAR = "PROGRESS_BAR";
const char* const SceneLoad::SWITCH_GROUP = "AnimationBeforeSwitching";
const char* const SceneLoad::PROP_MINIMUM_TIME = "minimumtime";

std::shared_ptr<Factory> SceneLoad::Factory() { return std::make_shared<NodeFactory<SceneLoad>>(); }

// A first progress of -1 means that none has been measured yet; real progress is never negative,
// so Tick can test for it.
SceneLoad::SceneLoad()
    : m_Elapsed(0), m_MinimumTime(MINIMUM_TIME), m_Done(false), m_FirstProgress(-1.0f), m_BusyCursor(BUSY_CURSOR)
{
    m_BusyCursor.SetUser(this);
}

// Covers a screen destroyed before Tick has released the busy cursor.
SceneLoad::~SceneLoad() { m_BusyCursor.Reset(); }

void SceneLoad::SetProperties(PropertyNode* node)
{
    SceneQuarrix::SetProperties(node);
    if (!node || !node->HasProperty(PROP_MINIMUM_TIME))
        return;
    const int time = AbstractProperty::AsInt(node->GetProp(PROP_MINIMUM_TIME));
    // Zero is accepted and means no minimum wait; a negative value leaves the 10000 ms set by the
    // constructor.
    if (time >= 0)
        m_MinimumTime = time;
    else
        Platform::OutputDebugStringFormat("SceneLoad '%s': \"%s\" is %d, below 0; %d ms instead\n", GetName().c_str(),
                                          PROP_MINIMUM_TIME, time, m_MinimumTime);
}

void SceneLoad::Setup(const LuaVar&) {}

void SceneLoad::OnInitialize()
{
    ResourceManager* resources = Resources();
    SoundManager* sound = Sounds();
    std::shared_ptr<SoundStream> music = resources ? resources->GetStream(MUSIC_GAME, SECTION_MUSIC) : nullptr;
    if (!music)
        Platform::OutputDebugStringFormat("SceneLoad: no music \"%s\" in section \"%s\"\n", MUSIC_GAME, SECTION_MUSIC);
    else if (sound)
        sound->PlayStream(music, false, MUSIC_MODE);

    if (resources)
        resources->RemoveSection(SECTION_SPLASH, false);
    if (SceneManager* scenes = Scenes())
        scenes->RemoveScene(SCENE_SPLASH);

    AddPartners();

    m_ProgressBar = ChildAs<Sprite>(this, PROGRESS_BAR);
    if (m_ProgressBar)
        ClipBar(0.0f);
    else
        Platform::OutputDebugStringFormat("SceneLoad '%s': no sprite \"%s\"; loading goes on without a bar\n",
                                          GetName().c_str(), PROGRESS_BAR);
    m_BusyCursor.SetUsed(true);
}

void SceneLoad::AddPartners()
{
    PropertyStore store;
    // Having no file or no entry is normal and passes silently; only an entry of the wrong type is
    // reported.
    if (!LoadOptionalStore(store, PARTNERS_FILE) || !store.HasProperty(PARTNERS_VECTOR))
        return;
    if (std::shared_ptr<PropertyVector> partners = store.GetVector(PARTNERS_VECTOR))
        AddComponents(partners, true);
    else
        Platform::OutputDebugStringFormat("%s: \"%s\" is no vector\n", PARTNERS_FILE, PARTNERS_VECTOR);
}

void SceneLoad::ClipBar(float fraction)
{
    // Keeps the clip inside the sprite: on a bar 400 wide, 0.25 shows 100 and 1.3 shows 400.
    fraction = std::min(std::max(fraction, 0.0f), 1.0f);
    m_ProgressBar->SetClipRect(Rectangle_t<float>(m_ProgressBar->GetLeft(), m_ProgressBar->GetTop(),
                                                  m_ProgressBar->GetWidth() * fraction, m_ProgressBar->GetHeight()));
}

void SceneLoad::Tick(int ms)
{
    SceneQuarrix::Tick(ms);
    if (m_Done)
        return;
    m_Elapsed += ms;
    ResourceManager* resources = Resources();
    if (!resources || resources->IsComplete())
    {
        if (m_ProgressBar)
            m_ProgressBar->ClearClip();
        // The bar already shows whole while the rest of the time runs out: a load done after 7000
        // ms waits about 3000 more.
        if (m_Elapsed < m_MinimumTime)
            return;
        m_Done = true;
        m_BusyCursor.SetUsed(false);
        std::shared_ptr<ModifierGroup> group = GetAnimationGroup();
        if (!group)
            return GotoSelection();
        // The scene change is queued behind the description's own closing animation. If there is
        // none, an empty group is added to hold the call.
        std::shared_ptr<ModifierGroup> switching = group->FindGroup(SWITCH_GROUP);
        if (!switching)
            switching = std::static_pointer_cast<ModifierGroup>(group->Then(Animate::Group(SWITCH_GROUP)));
        switching->Then(Animate::Call(this, &SceneLoad::GotoSelection));
        return;
    }

    Platform::Sleep(LOADING_SLEEP_MS);
    const float progress = resources->GetLoadProgress();
    // Kept from the first unfinished tick as the bar's zero point. If it was 0.2 and progress is
    // now 0.6, the bar shows 0.4 / 0.8, which is half.
    if (m_FirstProgress < 0.0f)
        m_FirstProgress = progress;
    if (!m_ProgressBar)
        return;
    // Measured from what was loaded when the screen began, so the bar starts
    // empty; with everything loaded by then there is nothing to measure and
    // the bar shows whole.
    if (m_FirstProgress >= 1.0f)
        ClipBar(1.0f);
    else
        ClipBar((progress - m_FirstProgress) / (1.0f - m_FirstProgress));
}

void SceneLoad::GotoSelection()
{
    SceneManager* manager = Scenes();
    if (!manager)
        return;
    // Created first, so that it is in place when the scene changes.
    manager->CreateSceneTransition(TRANSITION_LOADED);
    manager->GotoNewScene(SCENE_SELECTION, SceneClass::Of<SceneSelection>());
}
