// The players file as a damaged or foreign one gives it: read by the player
// manager, which builds each profile through the game's factory and loads it.
// Every profile it keeps then holds what the game counts on (a name, three
// outfit names, quick-play mode 0 open, every number within its range, the
// current land unlocked), and saving and loading it again gives the same
// record.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/Application.h"
#include "io/PlayerManager.h"
#include "io/PropertyNode.h"
#include "io/PropertyStore.h"
#include "main/AvatarSprite.h"
#include "main/Powerups.h"
#include "main/QuarrixPlayer.h"
#include "FuzzSupport.h"

namespace
{
bool Within(int value, int low, int high) { return value >= low && value <= high; }

// The record's invariants after a load.
bool Sound(QuarrixPlayer& player)
{
    typedef QuarrixPlayer P;
    if (player.m_AvatarNames.size() != P::AVATAR_SLOT_COUNT || !player.IsQuickPlayModeUnlocked(0) ||
        player.GetHasPlayedSlots())
        return false;
    if (player.GetName().empty() || !Within(player.m_MaxUnlockedLand, 1, P::LAND_COUNT) ||
        !Within(player.m_CurrentLand, 1, player.m_MaxUnlockedLand) ||
        !Within(player.m_AvatarColorIndex, 1, AvatarSprite::COLOR_COUNT) ||
        !Within(player.GetCurrentNode(), -1, P::MAX_MAP_NODES - 1))
        return false;
    int head = -1, face = -1, body = -1;
    player.GetAvatarOutfitIndexes(head, face, body);
    for (int outfit : {head, face, body})
        if (!Within(outfit, 0, P::OUTFIT_COUNT))
            return false;
    for (int count : {player.m_Coins, player.m_Tokens})
        if (!Within(count, 0, P::MAX_COINS))
            return false;
    for (const Powerups::Powerup& row : Powerups::All())
        if (row.stock && !Within(player.Stock(row.type), 0, P::MAX_STOCK))
            return false;
    for (int level : {player.m_CurrentClassicLevel, player.m_CurrentRelapseLevel, player.m_CurrentStrategyLevel,
                      player.m_CurrentDoubleClassicLevel, player.m_CurrentDoubleRelapseLevel,
                      player.m_CurrentDoubleStrategyLevel, player.m_MaxClassicLevel, player.m_MaxRelapseLevel,
                      player.m_MaxStrategyLevel, player.m_MaxDoubleClassicLevel, player.m_MaxDoubleRelapseLevel,
                      player.m_MaxDoubleStrategyLevel})
        if (!Within(level, 1, P::MAX_LEVEL))
            return false;
    return true;
}

// Saved to a node and loaded into a new record, it must come back the same.
std::string Saved(QuarrixPlayer& player)
{
    TZ2::PropertyStore store;
    player.Save(store.InsertNode("player", "QuarrixPlayer").get());
    return store.ToXMLText();
}

bool SurvivesASaveAndLoad(QuarrixPlayer& player)
{
    TZ2::PropertyStore store;
    std::shared_ptr<TZ2::PropertyNode> node = store.InsertNode("player", "QuarrixPlayer");
    player.Save(node.get());
    QuarrixPlayer copy;
    copy.SetProperties(node.get());
    return Saved(copy) == store.ToXMLText();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        // Each damaged file makes a line; a run would write millions.
        FuzzSupport::InstallQuietPlatform();
        const std::string scratch = FuzzSupport::MakeScratchFolder("ProfileLoadFuzz");
        setenv("XDG_DATA_HOME", scratch.c_str(), 1);
        TZ2::g_App = std::make_shared<TZ2::Application>("properties/application.xml");
        TZ2::g_App->m_GameId = "quarrix";
        TZ2::g_App->m_ObjectFactory = std::make_shared<TZ2::ObjectFactory>();
        TZ2::g_App->m_ObjectFactory->SetSharedFactory("QuarrixPlayer", QuarrixPlayer::Factory());
        return scratch;
    }();
    TZ2::PlayerManager manager(false, "1.0");
    FuzzSupport::WriteFile(manager.GetPlayerListFileName(),
                           std::string(reinterpret_cast<const char*>(data), size));
    manager.LoadFromDisk();
    for (const TZ2::PlayerManager::PlayerPtr& player : manager.GetPlayers())
    {
        auto* profile = dynamic_cast<QuarrixPlayer*>(player.get());
        if (!profile || !Sound(*profile) || !SurvivesASaveAndLoad(*profile))
            std::abort();
    }
    if (!manager.GetPlayers().empty() && !manager.GetCurrentPlayer())
        std::abort();
    return 0;
}
