#pragma once

#include "core/BaseObject.h"
#include "core/ObjectFactory.h"
#include "core/UTF8String.h"

namespace TZ2
{
class AbstractProperty;
class LuaVar;
class PropertyNode;
class URL;

// One score: a local entry of a high-score table, or one received from the
// online service, which gives it a place (its rank counted from 0).
class HighScoreEntry : public BaseObject
{
public:
    typedef ObjectSharedFactory<HighScoreEntry> _Factory;

    HighScoreEntry();
    HighScoreEntry(int uid, const UTF8String& name, int score, bool prefilled);
    ~HighScoreEntry() override;

    // The online form (it carries "uid": "uid", "name", "score") or the local
    // one ("playername", "scorevalue", "isprefilledscore"). Nothing for null.
    virtual void SetProperties(PropertyNode* node);
    // The same for a Lua table; the online form when "uid" is a number.
    virtual void Setup(const LuaVar& table);
    // The local form under the entry's type; uid and place are not written.
    virtual void Save(AbstractProperty* node);
    virtual int GetOnlineScoreValue();
    // "name", "uid" and "s", in that order; subclasses add theirs after these.
    virtual void FillOnlineParameters(URL& url);
    // Score minus value.
    virtual int CompareScore(int value);
    // 0 or more when this entry ranks at or above the other: by place when
    // this entry has one, else by score.
    virtual int Compare(HighScoreEntry* other);

    // Whether the entry is the current player's and was made on this installation.
    bool IsCurrentPlayerScore() const;

    const UTF8String& GetName() const { return m_Name; }
    void SetName(const UTF8String& name) { m_Name = name; }
    int GetScore() const { return m_Score; }
    void SetScore(int score) { m_Score = score; }
    bool IsPrefilled() const { return m_Prefilled; }
    void SetPrefilled(bool prefilled) { m_Prefilled = prefilled; }
    int GetUid() const { return m_Uid; }
    void SetUid(int uid) { m_Uid = uid; }
    int GetPlace() const { return m_Place; }
    void SetPlace(int place) { m_Place = place; }

protected:
    UTF8String m_Name;
    int m_Score;
    bool m_Prefilled;
    int m_Uid;
    int m_Place;
};
} // namespace TZ2
