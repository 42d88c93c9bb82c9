/*
 * Runs the splash sequence: an optional intro wait, then numbered pictures faded in and out one
 * after another, then the move to the load scene. Initializing builds a black backdrop, reads the
 * branding settings and takes the first step. Each step queues its animations on the scene's
 * animation group and ends with a callback that takes the next one, until a step has neither intro
 * nor picture. From then on the tick polls the preloading section and leaves once it is no longer
 * waited for.
 */
#include "scenes/SceneLoad.h"
#include "scenes/SceneSplash.h"

#include <cmath>
#include <functional>
#include <string>

#include "core/ObjectFactory.h"
#include "core/TestEvents.h"
#include "framework/Application.h"
#include "framework/SceneManager.h"
#include "math/Color.h"
#include "graphics/Image.h"
#include "io/AbstractProperty.h"
#include "io/FileUtils.h"
#include "io/PropertyStore.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"
#include "sprite/Sprite.h"
#include "utils/GameConstants.h"
#include "utils/GameData.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const char* const KEY_FADE_TIME = "SPLASH_FADE_TIME";
const char* const KEY_DISPLAY_TIME = "SPLASH_DISPLAY_TIME";
const char* const KEY_INTRO = "SHOW_QUILLMOOR_ANIMATION";
const char* const PICTURE_EXTENSIONS[] = {".jpg", ".png"};

// A picture decoded here and now, outside the resource sections; empty when
// no file of that name exists or it does not load.
std::shared_ptr<Image> LoadPicture(const std::string& name)
{
    // The .jpg is tried before the .png. The first file that exists decides: if it fails to load
    // the result is null, and the other extension is not tried.
    for (const char* extension : PICTURE_EXTENSIONS)
    {
        const std::string file = name + extension;
        if (!FileExists(file))
            continue;
        Renderer* renderer = g_App ? g_App->m_Renderer.get() : nullptr;
        auto resource = std::make_shared<ResourceImage>(renderer, file, "", 1, 1, THREEWAY_NOT_SET);
        resource->Load(nullptr);
        if (resource->GetError() != RESOURCE_ERROR_NONE || resource->GetImages().empty())
            return nullptr;
        return resource->GetImages().begin()->second;
    }
    return nullptr;
}

// A duration from the branding file; a negative one would run a fade backwards.
int Duration(PropertyStore& store, const char* key, int fallback)
{
    // Zero is accepted as a duration. A value of -200 is logged and replaced by the fallback.
    if (!store.HasProperty(key))
        return fallback;
    const int value = AbstractProperty::AsInt(store.GetProp(key));
    if (value >= 0)
        return value;
    Platform::OutputDebugStringFormat("%s: %s is %d, below 0; %d ms instead\n", SceneSplash::BRANDING_FILE, key, value,
                                      fallback);
    return fallback;
}
} // namespace

const char* const SceneSplash::BRANDING_FILE = "splash/branding.xml";
const char* const SceneSplash::PICTURE_PREFIX = "splash/splash";

std::shared_ptr<Factory> SceneSplash::Factory() { return std::make_shared<NodeFactory<SceneSplash>>(); }

// The base class takes its scene manager from g_App, so the application must exist before this
// scene is constructed.
SceneSplash::SceneSplash()
    : Scene(g_App->m_SceneManager), m_Intro(true), m_Done(false), m_Leaving(false), m_DisplayTime(DEFAULT_DISPLAY_TIME),
      m_FadeTime(DEFAULT_FADE_TIME), m_PictureCount(0)
{
}

SceneSplash::~SceneSplash() = default;

void SceneSplash::SetProperties(PropertyNode* node) { Scene::SetProperties(node); }

void SceneSplash::Setup(const LuaVar&) {}

void SceneSplash::OnInitialize()
{
    m_Backdrop = new Sprite(0.0f, 0.0f, static_cast<float>(SCREEN_WIDTH), static_cast<float>(SCREEN_HEIGHT));
    m_Backdrop->SetName("SPLASH_BACKDROP");
    m_Backdrop->SetDrawMode(DRAW_COLOR);
    m_Backdrop->SetColorAndAlpha(Color::Black);
    AddComponent(m_Backdrop.get(), false);
    // The settings must be read before the first step, which already uses both times and the intro
    // flag.
    ReadBranding();
    OnNewSplashScreen(this, nullptr);
}

void SceneSplash::ReadBranding()
{
    PropertyStore store;
    // Without the file, the constructor's defaults stay in force.
    if (!LoadOptionalStore(store, BRANDING_FILE))
        return;
    m_FadeTime = Duration(store, KEY_FADE_TIME, DEFAULT_FADE_TIME);
    m_DisplayTime = Duration(store, KEY_DISPLAY_TIME, DEFAULT_DISPLAY_TIME);
    if (store.HasProperty(KEY_INTRO))
        m_Intro = AbstractProperty::AsBool(store.GetProp(KEY_INTRO));
}

// Serves both as the direct first call and as the callback that ends each step's chain; the sender
// is ignored.
void SceneSplash::OnNewSplashScreen(BaseObject* target, BaseObject*)
{
    if (auto* splash = dynamic_cast<SceneSplash*>(target))
        splash->NextStep();
}

void SceneSplash::NextStep()
{
    // Pictures count from 1 and the first one not loaded ends the sequence: with pictures 1 and 3
    // present, the second step finds nothing and 3 is never shown.
    std::shared_ptr<Image> image = LoadPicture(PICTURE_PREFIX + std::to_string(m_PictureCount + 1));
    const std::shared_ptr<ModifierGroup>& group = GetAnimationGroup();
    std::shared_ptr<Modifier> last;
    // Every step of this call follows the one before.
    auto chain = [&](std::shared_ptr<Modifier> step) {
        // The first step of a call hangs on the animation group, later ones on their predecessor,
        // so they run in sequence and not together.
        if (last)
            last = last->Then(step);
        else if (group)
            last = group->Then(step);
    };

    if (m_Intro)
    {
        // The backdrop is transparent during the intro wait and fades to black only if a first
        // picture follows.
        m_Backdrop->SetAlpha(0.0f);
        chain(Animate::Delay(m_DisplayTime + INTRO_EXTRA_TIME));
        if (image)
            chain(Animate::Alpha(m_Backdrop.get(), 0.0f, 1.0f, m_FadeTime));
    }
    if (image)
    {
        SmartPtr<Sprite> picture(new Sprite(0.0f, 0.0f, image));
        picture->SetName("SPLASH_PICTURE_" + std::to_string(m_PictureCount + 1));
        // Rounding down keeps the picture on whole pixels: 25 spare pixels give an offset of 12.
        picture->SetX(std::floor((SCREEN_WIDTH - picture->GetWidth()) * 0.5f));
        picture->SetY(std::floor((SCREEN_HEIGHT - picture->GetHeight()) * 0.5f));
        picture->SetAlpha(0.0f);
        chain(Animate::Alpha(picture.get(), 0.0f, 1.0f, m_FadeTime));
        if (TestEventsOn())
        {
            // The name is copied into the callback because that runs after this method has
            // returned.
            const std::string shown = "shows " + picture->GetName();
            chain(Animate::Call(this, std::function<void()>([shown] { TestEvent(shown); })));
        }
        // With a fade of 500 ms and a display time of 2000 ms, a picture takes 3000 ms from start
        // to end.
        chain(Animate::Delay(m_DisplayTime));
        chain(Animate::Alpha(picture.get(), 1.0f, 0.0f, m_FadeTime));
        chain(Animate::Obsolete(picture.get()));
        AddComponent(picture.get(), false);
        ++m_PictureCount;
    }
    // Must be computed before the intro flag is cleared: an intro without a picture still queues
    // its wait and one more step, which then finishes.
    m_Done = !m_Intro && !image;
    m_Intro = false;
    if (!m_Done)
        chain(Animate::CallGuiEvent(this, &SceneSplash::OnNewSplashScreen));
}

void SceneSplash::Tick(int ms)
{
    Scene::Tick(ms);
    if (!m_Done || m_Leaving)
        return;
    // A section the data does not have is not waited for.
    ResourceManager* resources = Resources();
    if (resources && resources->WaitingFor(SECTION_PRELOADING, true))
        return;
    SceneManager* manager = Scenes();
    if (!manager)
        return;
    // Set only once a manager is at hand, so a tick without one tries again, while later ticks
    // cannot request the scene change twice.
    m_Leaving = true;
    manager->CreateSceneTransition(TRANSITION_SPLASH);
    manager->GotoNewScene(SCENE_LOAD, SceneClass::Of<SceneLoad>());
}
