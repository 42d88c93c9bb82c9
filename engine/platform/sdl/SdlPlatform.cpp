/*
 * Carries the platform interface over to SDL2 and keeps the engine running when no display can be
 * opened. Display queries go through StartVideo and so try again to start video, while event and
 * clipboard calls only ask IsVideoAvailable and do nothing without it. Message boxes reach the
 * screen only from the constructing thread; otherwise the request's default is the answer.
 * Failures do not throw: they show as a fallback result, a line on stderr or both.
 */
#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>

namespace TZ2
{
namespace Platform
{
namespace
{
// Added to the height SDL reports as unusable (panels, docks), as the engine
// always reserved room for a title bar.
const int TITLE_BAR_HEIGHT = 22;
} // namespace

// StartVideo's result is not looked at, so construction succeeds without a display. It runs in the
// body because it reads m_VideoStarted, which must be set by then.
SdlPlatform::SdlPlatform() : m_MainThread(std::this_thread::get_id()), m_VideoStarted(false) { StartVideo(); }

SdlPlatform::~SdlPlatform()
{
    // SDL counts the starts of a subsystem, so this quit balances the one start made here and
    // leaves one made elsewhere standing.
    if (m_VideoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// SDL_WasInit also sees a start made by others. m_VideoStarted then stays false, and the
// destructor leaves that video alone.
bool SdlPlatform::IsVideoAvailable() const { return m_VideoStarted || SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool SdlPlatform::StartVideo()
{
    // Without this return, each display query would add another start that the destructor's single
    // quit could not balance.
    if (IsVideoAvailable())
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0)
    {
        m_VideoStarted = true;
        return true;
    }
    // A display that keeps refusing for one reason is said once.
    const std::string error = SDL_GetError();
    // Only the latest reason is compared: failures A, A, B write two lines, while A, B, A write
    // three.
    if (error != m_VideoError)
        WriteToStandardError("SDL video could not start: " + error + "\n");
    m_VideoError = error;
    return false;
}

uint32_t SdlPlatform::GetMilliseconds() { return MonotonicMilliseconds(); }

void SdlPlatform::Sleep(unsigned long ms) { SleepThread(ms); }

void SdlPlatform::WriteDiagnostic(const std::string& text) { WriteToStandardError(text); }

std::vector<SDL_MessageBoxButtonData> SdlPlatform::ToSdlButtons(const MessageBoxRequest& request)
{
    const std::vector<MessageBoxRequest::Button>& buttons = request.GetButtons();
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        SDL_MessageBoxButtonData button{};
        // With three buttons, Return goes to 0, nothing to 1 and Escape to 2. A single button is
        // both first and last and gets both flags.
        if (i == 0)
            button.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (i + 1 == buttons.size())
            button.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        button.buttonid = static_cast<int>(i);
        button.text = buttons[i].title.c_str();
        data.push_back(button);
    }
    return data;
}

int SdlPlatform::ShowMessageBox(const MessageBoxRequest& request)
{
    // A box shown from a worker thread could deadlock the window system: those go to stderr.
    if (std::this_thread::get_id() != m_MainThread || !IsVideoAvailable())
    {
        if (!request.IsSaidOnStandardError())
            WriteToStandardError(request.AsLine());
        return request.DefaultResult();
    }
    std::vector<SDL_MessageBoxButtonData> buttons = ToSdlButtons(request);
    SDL_MessageBoxData data{};
    data.flags = (request.IsError() ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION) |
                 SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    // May be null when no window has the focus; SDL then shows the box without a parent.
    data.window = SDL_GetKeyboardFocus();
    data.title = request.GetCaption().c_str();
    data.message = request.GetText().c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
    {
        // Why no box can be shown is said once, on the first box's line.
        if (!request.IsSaidOnStandardError())
        {
            std::string line = request.AsLine();
            // Inserted before the line's last character, so that whatever ends the line still ends
            // it.
            if (!m_SaidBoxesFail)
                line.insert(line.size() - 1, std::string(" (no message box can be shown: ") + SDL_GetError() + ")");
            // Set only along with a written line, so a box already said on stderr does not use up
            // the explanation.
            m_SaidBoxesFail = true;
            WriteToStandardError(line);
        }
        return request.DefaultResult();
    }
    // Closing the box without a button (-1) answers like Escape.
    return request.ResultOfButton(pressed);
}

bool SdlPlatform::PollEvent(SDL_Event& event)
{
    if (!IsVideoAvailable())
        return false;
    return SDL_PollEvent(&event) == 1;
}

void SdlPlatform::PushEvent(const SDL_Event& event)
{
    if (!IsVideoAvailable())
        return;
    // SDL_PushEvent takes a pointer to a changeable event; the copy keeps the caller's event as it
    // is. Its result 0 means an event filter dropped the event, which is not reported as a
    // failure.
    SDL_Event copy = event;
    if (SDL_PushEvent(&copy) < 0)
        WriteToStandardError(std::string("SDL_PushEvent failed: ") + SDL_GetError() + "\n");
}

unsigned SdlPlatform::GetModifierState() { return static_cast<unsigned>(SDL_GetModState()); }

void SdlPlatform::GetMousePosition(int& x, int& y)
{
    // Relative to the focused window's client area, also while the pointer is outside it.
    int globalX = 0;
    int globalY = 0;
    SDL_GetGlobalMouseState(&globalX, &globalY);
    x = globalX;
    y = globalY;
    SDL_Window* window = SDL_GetKeyboardFocus();
    if (!window)
        window = SDL_GetMouseFocus();
    // A pointer at (500, 300) with the window at (400, 250) gives (100, 50); left of or above the
    // window the values are negative. With no focused window, screen coordinates are returned.
    if (window)
    {
        int left = 0;
        int top = 0;
        SDL_GetWindowPosition(window, &left, &top);
        x -= left;
        y -= top;
    }
}

void SdlPlatform::WarpMouse(int x, int y)
{
    // Picks the window in the same order as GetMousePosition, so a position read there can be
    // passed back here while the focus stays put.
    SDL_Window* window = SDL_GetKeyboardFocus();
    if (!window)
        window = SDL_GetMouseFocus();
    if (window)
        SDL_WarpMouseInWindow(window, x, y);
    else
        SDL_WarpMouseGlobal(x, y);
}

std::string SdlPlatform::GetClipboardText()
{
    if (!IsVideoAvailable() || !SDL_HasClipboardText())
        return std::string();
    char* text = SDL_GetClipboardText();
    if (!text)
        return std::string();
    std::string result = text;
    // SDL allocated the text and its own free must release it, after the string has taken its
    // copy.
    SDL_free(text);
    return result;
}

void SdlPlatform::SetClipboardText(const std::string& text)
{
    if (!IsVideoAvailable())
        return;
    if (SDL_SetClipboardText(text.c_str()) != 0)
        WriteToStandardError(std::string("SDL_SetClipboardText failed: ") + SDL_GetError() + "\n");
}

int SdlPlatform::GetDisplayWidth()
{
    SDL_Rect bounds{};
    if (!StartVideo() || SDL_GetDisplayBounds(0, &bounds) != 0)
        return 0;
    return bounds.w;
}

int SdlPlatform::GetDisplayHeight()
{
    SDL_Rect bounds{};
    if (!StartVideo() || SDL_GetDisplayBounds(0, &bounds) != 0)
        return 0;
    return bounds.h;
}

int SdlPlatform::GetDisplayUnavailableHeight()
{
    SDL_Rect bounds{};
    SDL_Rect usable{};
    if (!StartVideo() || SDL_GetDisplayBounds(0, &bounds) != 0 || SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return TITLE_BAR_HEIGHT;
    // With bounds 1080 high and 1040 usable, the result is 40 + 22 = 62. When SDL cannot say, the
    // title bar's 22 is still reserved.
    return bounds.h - usable.h + TITLE_BAR_HEIGHT;
}

int SdlPlatform::GetBitDepth()
{
    SDL_DisplayMode mode{};
    if (!StartVideo() || SDL_GetCurrentDisplayMode(0, &mode) != 0)
        return 0;
    // Counts the bits that carry colour, not the storage: SDL_PIXELFORMAT_RGB888 gives 24 although
    // a pixel takes four bytes. 0 means the mode is unknown.
    return SDL_BITSPERPIXEL(mode.format);
}

void SdlPlatform::OpenURL(const std::string& url)
{
    if (SDL_OpenURL(url.c_str()) != 0)
        WriteToStandardError("OpenInBrowser: could not open \"" + url + "\": " + SDL_GetError() + "\n");
}
} // namespace Platform
} // namespace TZ2
