#pragma once

#include <memory>
#include <string>

#include "core/BaseObject.h"
#include "core/TZVector.h"

namespace TZ2
{
class LabelStyle;
class StyleFormat;

// The command table of styled-text mark-up: every tag kind once, in a fixed
// order. A parser lives for one layout pass of a styled label.
class StyleParser : public BaseObject
{
public:
    StyleParser();
    ~StyleParser() override;

    // Runs the first command whose name equals the tag name (exactly, with
    // case); false when no name matches, and then nothing happens.
    bool DoCommand(const std::string& tag, const std::string& value, LabelStyle& label);

    const TZVector<std::shared_ptr<StyleFormat>>& GetFormats() const { return m_Formats; }

private:
    void LoadCommands();

    TZVector<std::shared_ptr<StyleFormat>> m_Formats;
};
} // namespace TZ2
