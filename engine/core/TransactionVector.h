#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "core/TZVector.h"

namespace TZ2
{
// A list that may be changed while it is walked. The owner raises the walk
// counter around a walk; additions and removals asked for meanwhile are queued
// and replayed by PurgeActions once the counter is back at 0, so a walk by
// index never sees the list shift under it. clear() alone acts at once.
template <class T, class V = TZVector<T>>
class TransactionVector
{
public:
    typedef bool (*EqualFunction)(const T&, const T&);

    enum eAction
    {
        ACTION_ADD = 1,
        ACTION_REMOVE = 2,
    };

    explicit TransactionVector(EqualFunction equal = &Equals) : m_Iterating(0), m_Equal(equal) {}

    // Appends the value unless an equal one is present.
    void push_back_if_unique(const T& value)
    {
        if (m_Iterating > 0)
            m_Actions.emplace_back(ACTION_ADD, value);
        else
            m_Elements.push_back_if_unique(value, m_Equal);
    }

    // Erases the first equal element, if any.
    void remove(const T& value)
    {
        if (m_Iterating > 0)
        {
            m_Actions.emplace_back(ACTION_REMOVE, value);
            return;
        }
        T* const found = m_Elements.Find(m_Elements.begin(), m_Elements.end(), value, m_Equal);
        if (found != m_Elements.end())
            m_Elements.erase(found, found + 1);
    }

    // Replays the queued actions in order; nothing while a walk runs.
    void PurgeActions()
    {
        if (m_Iterating > 0)
            return;
        // Taken out first: an action may not queue more, but the list must be
        // empty whatever the replay does.
        std::vector<std::pair<eAction, T>> actions;
        actions.swap(m_Actions);
        for (const std::pair<eAction, T>& action : actions)
        {
            if (action.first == ACTION_ADD)
                push_back_if_unique(action.second);
            else
                remove(action.second);
        }
    }

    // Empties the list and drops the queued actions, even during a walk.
    void clear()
    {
        m_Elements.clear();
        m_Actions.clear();
    }

    // Forgets every queued action whose value satisfies the predicate.
    template <class Predicate>
    void DropPendingActionsIf(Predicate predicate)
    {
        for (size_t i = m_Actions.size(); i-- > 0;)
        {
            if (predicate(m_Actions[i].second))
                m_Actions.erase(m_Actions.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    void BeginIteration() { ++m_Iterating; }
    void EndIteration() { --m_Iterating; }
    int GetIterationCount() const { return m_Iterating; }
    bool IsIterating() const { return m_Iterating > 0; }

    // Direct access for walks; only the owner writes through it.
    V& GetElements() { return m_Elements; }
    const V& GetElements() const { return m_Elements; }
    int size() const { return m_Elements.size(); }
    bool empty() const { return m_Elements.empty(); }
    T& operator[](int index) { return m_Elements[index]; }
    const T& operator[](int index) const { return m_Elements[index]; }
    int GetPendingActionCount() const { return static_cast<int>(m_Actions.size()); }

    static bool Equals(const T& a, const T& b) { return a == b; }

private:
    V m_Elements;
    std::vector<std::pair<eAction, T>> m_Actions;
    int m_Iterating;
    EqualFunction m_Equal;
};
} // namespace TZ2
