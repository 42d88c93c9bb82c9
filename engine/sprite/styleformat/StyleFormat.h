#pragma once

#include <string>

#include "core/TZVector.h"

namespace TZ2
{
class LabelStyle;

// One kind of mark-up tag: the names it answers to and what it does to a
// styled label's style state. The index handed to DoCommand is the position
// of the matched name, so an opening tag sees 0 and its closing tag 1.
class StyleFormat
{
public:
    virtual ~StyleFormat() = default;

    virtual void DoCommand(int command, const std::string& value, LabelStyle& label) = 0;

    void AddCommand(const std::string& name) { m_Commands.push_back(name); }
    const TZVector<std::string>& GetCommands() const { return m_Commands; }

protected:
    // The index of value in a null-terminated keyword table, -1 when it is none.
    static int FindKeyword(const std::string& value, const char* const* keywords);

private:
    TZVector<std::string> m_Commands;
};
} // namespace TZ2
