/*
 * Builds the description of a modal box as plain data and maps a button index back to its result.
 * ForStyle and ForAssert both supply at least one button, which DefaultResult and EscapeResult
 * rely on when they read the first and last without a check.
 */
#include "platform/MessageBoxRequest.h"

#include "platform/Platform.h"

namespace TZ2
{
namespace Platform
{
MessageBoxRequest MessageBoxRequest::ForStyle(const std::string& text, const std::string& caption, int style)
{
    MessageBoxRequest request;
    request.m_Caption = caption;
    request.m_Text = text;
    // Button order decides the keyboard answers: for MSGSTYLE_YES_NO, Escape gives MSGRESULT_NO,
    // while a lone "OK" answers both keys.
    switch (style)
    {
    case MSGSTYLE_OK_CANCEL:
        request.m_Buttons = {{"OK", MSGRESULT_OK}, {"Cancel", MSGRESULT_CANCEL}};
        break;
    case MSGSTYLE_YES_NO:
        request.m_Buttons = {{"Yes", MSGRESULT_YES}, {"No", MSGRESULT_NO}};
        break;
    case MSGSTYLE_YES_NO_CANCEL:
        request.m_Buttons = {{"Yes", MSGRESULT_YES}, {"No", MSGRESULT_NO}, {"Cancel", MSGRESULT_CANCEL}};
        break;
    default:
        request.m_Buttons = {{"OK", MSGRESULT_OK}};
        break;
    }
    return request;
}

MessageBoxRequest MessageBoxRequest::ForAssert(const std::string& description, const std::string& kind,
                                               const std::string& file, int line, const std::string& function)
{
    MessageBoxRequest request;
    if (kind == "ERROR_DETECTED")
    {
        request.m_Caption = description;
    }
    else
    {
        // "x > 0" in Run becomes "Assertion failed: x > 0", a line break, then " in Run"; an empty
        // description adds no break.
        request.m_Caption = "Assertion failed: " + description;
        if (!description.empty())
            request.m_Caption += "\n";
        request.m_Caption += " in " + function;
    }
    request.m_Text = "File: " + file + " Line: " + std::to_string(line);
    // In this order Return answers ASSERT_QUIT and Escape ASSERT_DEBUG.
    request.m_Buttons = {{"Quit", ASSERT_QUIT}, {"Ignore", ASSERT_IGNORE}, {"Debug", ASSERT_DEBUG}};
    request.m_Error = true;
    return request;
}

int MessageBoxRequest::ResultOfButton(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_Buttons.size()))
        return EscapeResult();
    return m_Buttons[index].result;
}

std::string MessageBoxRequest::AsLine() const
{
    // Trims copies, leaving the members as they are. One final full stop goes because a colon
    // follows: "Save failed." with "Disk full.\n" gives "[message box] Save failed: Disk full."
    // Line breaks inside the text remain.
    std::string caption = m_Caption;
    if (!caption.empty() && caption.back() == '.')
        caption.pop_back();
    std::string text = m_Text;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return "[message box] " + (caption.empty() ? std::string() : caption + ": ") + text + "\n";
}
} // namespace Platform
} // namespace TZ2
