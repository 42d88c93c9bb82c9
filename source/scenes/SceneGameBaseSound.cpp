// The play scene's sounds, music, background, watermarks and ambients.
#include "scenes/SceneGameBase.h"

#include <algorithm>
#include <string>

#include "framework/Application.h"
#include "graphics/Image.h"
#include "main/Powerups.h"
#include "main/QuarrixPlayer.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sound/Sound.h"
#include "sound/SoundManager.h"
#include "sound/SoundNode.h"
#include "sound/SoundStream.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"
#include "utils/Children.h"
#include "utils/GameConstants.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
// This section holds the scene's sounds and also the quick-play background, so
// BackgroundImageResource uses it as its fallback.
const char* const SOUND_SECTION = "scenegamebase";
const char* const MUSIC_STREAM = "SOUND_GAMEPLAY_LOOP";
const char* const BACKGROUND_IMAGE = "GAMEPLAY_BACKGROUND";

// The music: the playing tune fades out over 1 s while the new one waits
// 0.6 s and rises to full volume in 0.1 s, looped.
const int MUSIC_FADE_OUT_MS = 1000;
const int MUSIC_FADE_IN_MS = 100;
const int MUSIC_DELAY_MS = 600;
const unsigned MUSIC_MODE_LOOPED = 306;
// While an hourglass runs the music steps back.
const float HOURGLASS_MUSIC_VOLUME = 0.35f;
const int HOURGLASS_FADE_MS = 350;

// The land whose levels have bubbles rising at the screen's edges.
const int UNDERWATER_LAND = 2;
const char* const UNDERWATER_SECTION = "scenelandunderwater";
// One particle effect and the place where it is put. CreateSceneAmbients walks the whole table, so
// another row is enough to add an effect.
struct Ambient
{
    const char* particles;
    float x;
    float y;
};
const Ambient UNDERWATER_AMBIENTS[] = {
    {"PARTICLE_AMBIENT_BUBBLE_2", 17.0f, 433.0f},
    {"PARTICLE_AMBIENT_BUBBLE_3", 967.0f, 759.0f},
};

// The current player's land, 0 without a player.
int CurrentLand()
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    return player ? player->m_CurrentLand : 0;
}
} // namespace

// The list holds pointers and not copies, so the power-ups' names must outlive it.
std::vector<const char*> SceneGameBase::SoundNodeKeys()
{
    // The board's and the scene's own sounds, then each power-up's.
    std::vector<const char*> keys = {
        "SOUND_BLOCK_POP",
        "SOUND_BIG_GROUP_BLOCK_POP",
        "SOUND_ALL_CLEAR",
        "SOUND_BAD_CLICK",
        "SOUND_NEW_BLOCK",
        "SOUND_NEW_ROW",
        "SOUND_WARNING_BLOCKS_AT_TOP",
        "SOUND_GAME_OVER",
        "SOUND_BLOCK_DROPPED",
        "SOUND_BLOCK_START_SLIDING",
        "SOUND_BLOCK_DONE_SLIDING",
        "SOUND_LEVEL_ALMOST_COMPLETE",
        "SOUND_CONTINUOUS_MODE_LEVEL_INCREASE",
        "SOUND_LEVEL_COMPLETE",
        "SOUND_SECONDARY_OBJECTIVE_FAILED",
        "SOUND_SECONDARY_OBJECTIVE_COMPLETED",
        "SOUND_LEVEL_COMPLETE_BONUS_BLOCK",
        "SOUND_SHOW_LEVEL_COMPLETE_DIALOG",
    };
    // Several power-ups may share a sound, and some may use one from the list above. Names are
    // compared as text, because equal names can sit at different addresses.
    for (const Powerups::Powerup& powerup : Powerups::All())
        if (powerup.sound &&
            std::none_of(keys.begin(), keys.end(), [&](const char* key) { return std::string(key) == powerup.sound; }))
            keys.push_back(powerup.sound);
    return keys;
}

// Builds the map that all the sound methods here look into. It starts from an empty map, so
// calling it again replaces every node.
void SceneGameBase::CreateSoundNodeMap()
{
    m_SoundNodes.clear();
    ResourceManager* resources = Resources();
    for (const char* key : SoundNodeKeys())
    {
        std::shared_ptr<Sound> sound = resources ? resources->GetSound(key, SOUND_SECTION) : nullptr;
        // A sound that could not be loaded still gets a node, with no sound in it. A lookup then
        // finds the key, and only names outside SoundNodeKeys are reported as missing.
        m_SoundNodes[key] = std::make_shared<SoundNode>(sound);
    }
}

// The map keeps ownership of the node, so the pointer is good only until CreateSoundNodeMap runs
// again. An unknown key is logged and gives null, which the callers here check for.
SoundNode* SceneGameBase::GetSoundNode(const UTF8String& key) const
{
    auto found = m_SoundNodes.find(key);
    if (found == m_SoundNodes.end())
    {
        Platform::OutputDebugString("Play scene: no sound node \"" + std::string(key) + "\"\n");
        return nullptr;
    }
    return found->second.get();
}

void SceneGameBase::PlaySoundNode(UTF8String name, bool restart)
{
    SoundNode* node = GetSoundNode(name);
    if (!node)
        return;
    // Stopping first makes the sound begin anew instead of joining a sample that is still playing.
    if (restart)
        node->StopSample(true);
    node->PlaySample(false);
}

void SceneGameBase::StopSoundNode(UTF8String name, bool flag)
{
    // Ending the hourglass loop also brings the music back to full volume. This comes before the
    // lookup, so the music returns even if the node is missing.
    if (name == "SOUND_HOURGLASS_LOOP")
        if (SoundManager* sounds = Sounds())
            sounds->SetStreamVolumeTimed(1.0f, HOURGLASS_FADE_MS);
    if (SoundNode* node = GetSoundNode(name))
        node->StopSample(flag);
}

// Lowers the music to 0.35 of its volume over 350 ms and starts the loop. Only StopSoundNode with
// this loop's name raises the music again, so the loop has to be ended that way.
void SceneGameBase::PlayHourglassSoundLoop()
{
    if (SoundManager* sounds = Sounds())
        sounds->SetStreamVolumeTimed(HOURGLASS_MUSIC_VOLUME, HOURGLASS_FADE_MS);
    if (SoundNode* node = GetSoundNode("SOUND_HOURGLASS_LOOP"))
        node->PlaySample(true);
}

// The mode's row names the section its tune comes from. With no row, no section or no stream,
// whatever is playing goes on.
void SceneGameBase::PlayBackgroundLoop()
{
    const GameModes::Mode* mode = ModeRow();
    const char* section = mode ? mode->music : nullptr;
    SoundManager* sounds = Sounds();
    ResourceManager* resources = Resources();
    if (!section || !sounds || !resources)
        return;
    std::shared_ptr<SoundStream> stream = resources->GetStream(MUSIC_STREAM, section);
    if (!stream)
    {
        Platform::OutputDebugString("Play scene: no stream \"" + std::string(MUSIC_STREAM) + "\" in section \"" +
                                    section + "\"; the music stays as it is\n");
        return;
    }
    // Counted from this call, the new tune is at full volume after 700 ms, while the old one needs
    // 300 ms more to fade away, so there is no silent gap.
    sounds->CrossFadeStream(MUSIC_FADE_OUT_MS, 1.0f, MUSIC_FADE_IN_MS, stream, MUSIC_DELAY_MS, MUSIC_MODE_LOOPED);
}

// Quest levels take the picture from the current land's section, where land 1 is entry 0 of the
// list. Quick play, a missing player and a land outside the list all end up with the scene's own
// section. The image name is the same in each case.
std::pair<std::string, std::string> SceneGameBase::BackgroundImageResource() const
{
    const int land = m_QuestMode ? CurrentLand() : 0;
    if (land >= 1 && land <= static_cast<int>(g_vLandMapResourceSectionNames.size()))
        return {BACKGROUND_IMAGE, std::string(g_vLandMapResourceSectionNames[land - 1])};
    return {BACKGROUND_IMAGE, SOUND_SECTION};
}

// Adds the background to what the base class lists, but only while the scene is new. Later calls
// give the base list alone.
std::vector<std::pair<std::string, std::string>> SceneGameBase::GetDescribedResources() const
{
    std::vector<std::pair<std::string, std::string>> found = SceneQuarrix::GetDescribedResources();
    if (Scene::GetState() == SCENE_STATE_NEW)
    {
        std::pair<std::string, std::string> background = BackgroundImageResource();
        if (!background.second.empty())
            found.push_back(std::move(background));
    }
    return found;
}

// Puts the background ahead of the base class's pictures. Any of those already in the list is left
// out, so no picture appears twice.
std::vector<std::pair<std::string, std::string>> SceneGameBase::GetFirstDrawnPictures() const
{
    std::vector<std::pair<std::string, std::string>> found;
    std::pair<std::string, std::string> background = BackgroundImageResource();
    if (!background.second.empty() && Scene::GetState() == SCENE_STATE_NEW)
        found.push_back(std::move(background));
    for (auto& described : SceneQuarrix::GetFirstDrawnPictures())
        if (std::find(found.begin(), found.end(), described) == found.end())
            found.push_back(std::move(described));
    return found;
}

void SceneGameBase::SetGameplayBackgroundImage()
{
    const std::string section = BackgroundImageResource().second;
    // In a quest the scene's own section can only mean that the land had none, so the fallback is
    // logged. In quick play it is the normal choice.
    if (m_QuestMode && section == SOUND_SECTION)
        Platform::OutputDebugString("Play scene: the current land " + std::to_string(CurrentLand()) +
                                    " has no section; the quick-play background shows\n");
    ResourceManager* resources = Resources();
    std::shared_ptr<Image> image = resources ? resources->GetImage(BACKGROUND_IMAGE, section) : nullptr;
    // Without an image the scene keeps the background it has.
    if (!image)
    {
        Platform::OutputDebugString("Play scene: no image \"" + std::string(BACKGROUND_IMAGE) + "\" in section \"" +
                                    section + "\"\n");
        return;
    }
    SetImage(image);
}

// A negative frame in the mode's row means the mode has no watermark. Double games show the same
// frame on a second sprite, and a sprite that is absent is passed over.
void SceneGameBase::SetupWatermarks()
{
    const GameModes::Mode* mode = ModeRow();
    if (!mode || mode->watermarkFrame < 0)
        return;
    const int frame = mode->watermarkFrame;
    if (auto* watermark = ChildAs<Sprite>(this, "WATERMARK"))
        watermark->SetCurrentFrame(frame);
    if (mode->doubleGame)
        if (auto* watermark = ChildAs<Sprite>(this, "WATERMARK2"))
            watermark->SetCurrentFrame(frame);
}

void SceneGameBase::CreateSceneAmbients()
{
    if (!m_QuestMode || CurrentLand() != UNDERWATER_LAND)
        return;
    ResourceManager* resources = Resources();
    // The placeholder fixes where the bubbles stand among the scene's children. Without it they
    // are linked directly under the scene, so they still appear, though not at that place.
    GameNode* placeholder = FindChild("AVATAR_ZORDER_PLACEHOLDER");
    for (const Ambient& ambient : UNDERWATER_AMBIENTS)
    {
        std::shared_ptr<ParticleLibrary> library =
            resources ? resources->GetParticleLibrary(ambient.particles, UNDERWATER_SECTION) : nullptr;
        // A missing library costs only its own effect, and the loop goes on with the next row.
        if (!library)
        {
            Platform::OutputDebugString("Play scene: no particles \"" + std::string(ambient.particles) +
                                        "\" in section \"" + UNDERWATER_SECTION + "\"\n");
            continue;
        }
        auto* effect = new ParticleEffect(library);
        effect->SetLocation(ambient.x, ambient.y);
        if (placeholder)
            GameTree::LinkNodeBefore(placeholder, effect);
        else
            GameTree::LinkNodeUnder(this, effect);
        // The effect carries the name of its particles, so it can be told apart by name among the
        // scene's children.
        effect->SetName(ambient.particles);
        effect->Play();
    }
}
