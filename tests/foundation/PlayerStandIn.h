#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ObjectFactory.h"
#include "io/AbstractPlayer.h"
#include "io/PropertyNode.h"
#include "io/PropertyValue.h"

namespace StandIn
{
// Stands in for the game's profile class until it lands: its type and a small
// record in the player list, no separate data file; built by the factory
// under its type.
class QuarrixPlayer : public TZ2::AbstractPlayer
{
public:
    typedef TZ2::ObjectSharedFactory<QuarrixPlayer> _Factory;
    static std::shared_ptr<TZ2::SharedFactory> Factory() { return std::make_shared<_Factory>(); }

    void SetProperties(TZ2::PropertyNode* node) override
    {
        AbstractPlayer::SetProperties(node);
        if (node && node->HasProperty("level"))
            m_Level = node->GetValue("level")->ToInt();
        if (node && node->HasProperty("coins"))
            m_Coins = node->GetValue("coins")->ToInt();
    }

    void Save(TZ2::AbstractProperty* node) override
    {
        AbstractPlayer::Save(node);
        auto* record = dynamic_cast<TZ2::PropertyNode*>(node);
        if (!record)
            return;
        record->SetType("QuarrixPlayer");
        record->InsertProperty(std::make_shared<TZ2::PropertyValue>("level", m_Level, true));
        record->InsertProperty(std::make_shared<TZ2::PropertyValue>("coins", m_Coins, true));
    }

    int m_Level = 1;
    int m_Coins = 0;
};

inline std::shared_ptr<QuarrixPlayer> MakePlayer(const std::string& name, int level = 1, int coins = 0)
{
    auto player = std::make_shared<QuarrixPlayer>();
    player->SetName(name);
    player->m_Level = level;
    player->m_Coins = coins;
    return player;
}
} // namespace StandIn
