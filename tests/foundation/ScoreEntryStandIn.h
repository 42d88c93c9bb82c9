/*
 * Adds one integer, the level, to a high score entry and carries it through the ways an entry is
 * filled or written: property nodes, script tables, save records and online parameters. The
 * overrides run the base class's version first and then handle the level alone.
 */
#pragma once

#include <memory>
#include <string>

#include "core/ObjectFactory.h"
#include "io/HighScoreEntry.h"
#include "io/PropertyNode.h"
#include "io/PropertyValue.h"
#include "io/URL.h"
#include "script/LuaVar.h"

namespace StandIn
{
// Stands in for the game's score entry until it lands: the level a score was
// made on, saved after the base values and sent after "s".
class QuarrixScoreEntry : public TZ2::HighScoreEntry
{
public:
    typedef TZ2::ObjectSharedFactory<QuarrixScoreEntry> _Factory;
    static std::shared_ptr<TZ2::SharedFactory> Factory() { return std::make_shared<_Factory>(); }

    QuarrixScoreEntry() = default;
    QuarrixScoreEntry(int uid, const TZ2::UTF8String& name, int score, int level)
        : HighScoreEntry(uid, name, score, false), m_Level(level)
    {
    }

    void SetProperties(TZ2::PropertyNode* node) override
    {
        HighScoreEntry::SetProperties(node);
        // An absent property leaves the level as it was, which is 0 after default construction.
        if (node && node->HasProperty("level"))
            m_Level = TZ2::AbstractProperty::AsInt(node->GetProperty("level").get());
    }

    void Setup(const TZ2::LuaVar& table) override
    {
        HighScoreEntry::Setup(table);
        TZ2::LuaVar level = table["level"];
        // A field that is not a number keeps the old level; a fractional one loses its fraction,
        // so 4.9 becomes 4.
        if (level.IsNumber())
            m_Level = static_cast<int>(level.AsNumber());
    }

    void Save(TZ2::AbstractProperty* node) override
    {
        HighScoreEntry::Save(node);
        auto* record = dynamic_cast<TZ2::PropertyNode*>(node);
        if (!record)
            return;
        // Must equal the name under which ScoreFixture registers this class's factory.
        record->SetType("QuarrixScore");
        record->InsertProperty(std::make_shared<TZ2::PropertyValue>("level", m_Level, true));
    }

    void FillOnlineParameters(TZ2::URL& url) override
    {
        HighScoreEntry::FillOnlineParameters(url);
        url.SetParameter("level", m_Level);
    }

    int m_Level = 0;
};
} // namespace StandIn
