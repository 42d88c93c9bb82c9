#pragma once

#include <string>
#include <vector>

namespace TZ2
{
namespace Platform
{
// What a modal box shows and what each button answers. Buttons are in display
// order; Return presses the first and Escape the last.
class MessageBoxRequest
{
public:
    struct Button
    {
        std::string title;
        int result;
    };

    // The buttons of a message-box style; unknown styles get one "OK" button.
    static MessageBoxRequest ForStyle(const std::string& text, const std::string& caption, int style);
    static MessageBoxRequest ForAssert(const std::string& description, const std::string& kind,
                                       const std::string& file, int line, const std::string& function);

    const std::string& GetCaption() const { return m_Caption; }
    const std::string& GetText() const { return m_Text; }
    const std::vector<Button>& GetButtons() const { return m_Buttons; }
    bool IsError() const { return m_Error; }
    // Whether a line on stderr has already given the text: a back end that
    // cannot show the box then writes nothing in its place.
    bool IsSaidOnStandardError() const { return m_SaidOnStandardError; }
    void SetSaidOnStandardError(bool said) { m_SaidOnStandardError = said; }

    // The answer of Return, and of Escape or closing the box.
    int DefaultResult() const { return m_Buttons.front().result; }
    int EscapeResult() const { return m_Buttons.back().result; }
    // The answer of the button at an index; any other index counts as Escape.
    int ResultOfButton(int index) const;
    // The box as one line of standard error, where it cannot be shown:
    // "[message box] <caption>: <text>", without a caption "[message box] <text>".
    std::string AsLine() const;

private:
    std::string m_Caption;
    std::string m_Text;
    std::vector<Button> m_Buttons;
    bool m_Error = false;
    bool m_SaidOnStandardError = false;
};
} // namespace Platform
} // namespace TZ2
