/*
 * Holds one score and converts it between property nodes, Lua tables and the parameters of an
 * online request. Both readers choose the online or the local form by the "uid" field, but Save
 * writes the local form alone, so an entry that is saved and read into a new object has lost its
 * uid and place. Ranking goes by score until the entry has a place, and by place from then on.
 */
#include "io/HighScoreEntry.h"

#include <algorithm>
#include <climits>

#include "core/FoundationContext.h"
#include "io/AbstractPlayer.h"
#include "io/HighScoreManager.h"
#include "io/PlayerManager.h"
#include "io/PropertyNode.h"
#include "io/PropertyValue.h"
#include "io/URL.h"
#include "script/LuaVar.h"

namespace TZ2
{
namespace
{
const char* const TYPE_ENTRY = "HighScoreEntry";
const char* const PROP_UID = "uid";
const char* const PROP_NAME = "name";
const char* const PROP_SCORE = "score";
const char* const PROP_PLAYERNAME = "playername";
const char* const PROP_SCOREVALUE = "scorevalue";
const char* const PROP_PREFILLED = "isprefilledscore";
const char* const PARAM_NAME = "name";
const char* const PARAM_UID = "uid";
const char* const PARAM_SCORE = "s";
} // namespace

// A place of -1 means none has been given; Compare tests for the negative value.
HighScoreEntry::HighScoreEntry() : m_Score(0), m_Prefilled(false), m_Uid(0), m_Place(-1) {}

HighScoreEntry::HighScoreEntry(int uid, const UTF8String& name, int score, bool prefilled)
    : m_Name(name), m_Score(score), m_Prefilled(prefilled), m_Uid(uid), m_Place(-1)
{
}

HighScoreEntry::~HighScoreEntry() = default;

void HighScoreEntry::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    if (node->HasProperty(PROP_UID))
    {
        m_Uid = AbstractProperty::AsInt(node->GetProperty(PROP_UID).get());
        m_Name = AbstractProperty::AsString(node->GetProperty(PROP_NAME).get());
        m_Score = AbstractProperty::AsInt(node->GetProperty(PROP_SCORE).get());
        // The online form has no prefilled flag, so m_Prefilled keeps its value.
        return;
    }
    m_Name = AbstractProperty::AsString(node->GetProperty(PROP_PLAYERNAME).get());
    m_Score = AbstractProperty::AsInt(node->GetProperty(PROP_SCOREVALUE).get());
    m_Prefilled = AbstractProperty::AsBool(node->GetProperty(PROP_PREFILLED).get());
}

void HighScoreEntry::Setup(const LuaVar& table)
{
    LuaVar uid = table[PROP_UID];
    if (uid.IsNumber())
    {
        m_Uid = static_cast<int>(uid.AsNumber());
        m_Name = LuaVar(table[PROP_NAME]).AsString();
        m_Score = static_cast<int>(LuaVar(table[PROP_SCORE]).AsNumber());
        return;
    }
    // A missing local field keeps what the entry already holds, so a script may give just some of
    // them.
    LuaVar name = table[PROP_PLAYERNAME];
    if (!name.IsNil())
        m_Name = name.AsString();
    LuaVar score = table[PROP_SCOREVALUE];
    if (!score.IsNil())
        m_Score = static_cast<int>(score.AsNumber());
    LuaVar prefilled = table[PROP_PREFILLED];
    if (!prefilled.IsNil())
        m_Prefilled = prefilled.AsBoolean();
}

void HighScoreEntry::Save(AbstractProperty* node)
{
    // A null node, or a property that is no PropertyNode, casts to null and nothing is written.
    PropertyNode* target = dynamic_cast<PropertyNode*>(node);
    if (!target)
        return;
    target->SetType(TYPE_ENTRY);
    target->InsertProperty(std::make_shared<PropertyValue>(PROP_SCOREVALUE, m_Score, true));
    target->InsertProperty(std::make_shared<PropertyValue>(PROP_PLAYERNAME, m_Name, true));
    target->InsertBoolean(PROP_PREFILLED, m_Prefilled, true);
}

int HighScoreEntry::GetOnlineScoreValue() { return m_Score; }

void HighScoreEntry::FillOnlineParameters(URL& url)
{
    url.SetParameter(PARAM_NAME, m_Name);
    url.SetParameter(PARAM_UID, m_Uid);
    // The virtual call lets a subclass send a number other than m_Score.
    url.SetParameter(PARAM_SCORE, GetOnlineScoreValue());
}

int HighScoreEntry::CompareScore(int value)
{
    // Only the sign is used; a difference beyond the int range keeps its sign.
    long long difference = static_cast<long long>(m_Score) - value;
    // For 2000000000 against -2000000000 the difference is 4000000000, which is cut to 2147483647
    // and stays positive; subtracting as int would overflow.
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, difference)));
}

int HighScoreEntry::Compare(HighScoreEntry* other)
{
    // The other entry must exist. Lower places rank higher, hence the reversed subtraction: place
    // 2 against place 5 gives 3, so this entry is above.
    if (m_Place < 0)
        return CompareScore(other->m_Score);
    return other->m_Place - m_Place;
}

bool HighScoreEntry::IsCurrentPlayerScore() const
{
    std::shared_ptr<FoundationContext> context = GetFoundationContext();
    std::shared_ptr<PlayerManager> players = context ? context->GetPlayerManager() : nullptr;
    std::shared_ptr<HighScoreManager> scores = context ? context->GetHighScoreManager() : nullptr;
    if (!players || !scores)
        return false;
    std::shared_ptr<AbstractPlayer> current = players->GetCurrentPlayer();
    if (players->GetPlayers().empty() || !current)
        return false;
    // The uid tells apart players who use the same name on different installations.
    return static_cast<const std::string&>(current->GetName()) == static_cast<const std::string&>(m_Name) &&
           m_Uid == scores->GetUid();
}
} // namespace TZ2
