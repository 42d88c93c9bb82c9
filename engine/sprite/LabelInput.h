#pragma once

#include <memory>

#include "core/SmartPtr.h"
#include "core/UTF8String.h"
#include "core/iGuiMethod.h"
#include "framework/MouseCursorCounter.h"
#include "input/iInputListener.h"
#include "math/Color.h"
#include "graphics/FontCharPositions.h"
#include "math/Point.h"
#include "math/Region.h"
#include "sprite/Sprite.h"

namespace TZ2
{
class Image;
class Label;
class ModifierBlink;

// The one-line text entry widget. It edits a string and shows it through a
// label it keeps as a child, with a blinking caret sprite, a selection
// highlight and an optional caption label. Keys and the mouse come in as an
// input listener; edits, Return, Escape and Tab go out as callbacks (the
// script table's "textChanged", "onReturn", "onEscape", "onTab", else the
// native ones; the field's own callback base is the one for changed text).
//
// Limits: a filter of allowed characters (and always the font's), a maximum
// character count for typing and pasting, a maximum pixel width. In password
// mode the label shows the mask once per character, never the text itself.
//
// Indices count characters, not bytes. The field needs a label with a font:
// without one every character is refused and every width is 0.
class LabelInput : public Sprite, public iInputListener, public iGuiMethod
{
public:
    explicit LabelInput(Label* label = nullptr, float x = 0, float y = 0, float width = 0, float height = 0);
    ~LabelInput() override;

    // Builds fields without a label at (0, 0), 0 by 0, then SetProperties or Setup.
    static std::shared_ptr<TZ2::Factory> Factory();

    // ---- Node, sprite and listener ----
    void SetProperties(PropertyNode* node) override;
    void Setup(const LuaVar& table) override;
    void Reset() override;
    void Render(Graphics& graphics) override;
    // Inside the field's area or inside the label.
    bool IsInside(float x, float y) override;
    bool HandlesInput() const override;
    // Gives up the text cursor.
    void ResetInputState() override;
    void Tick(int ms) override;
    bool OnKeyDown(const KeyboardMessageData& data) override;
    bool OnKeyUp(const KeyboardMessageData& data) override;
    bool OnKeyTyped(const KeyboardMessageData& data) override;
    bool OnMouseMoved(const MouseMessageData& data) override;
    bool OnMouseLeftDown(const MouseMessageData& data) override;
    bool OnMouseLeftUp(const MouseMessageData& data) override;

    // ---- Text and limits ----
    // Filters the text, cuts it to the max width, shows it and fires
    // "textChanged" when it differs. The max length is not applied here.
    void ChangeInputText(const UTF8String& text, bool cursorToEnd);
    const UTF8String& GetInputText() const { return m_Text; }
    // These store the value; what was entered is not tested again.
    void SetFilter(const UTF8String& filter) { m_Filter = filter; }
    void SetMaxLength(int length) { m_MaxLength = length; }
    void SetMaxStringWidth(int width) { m_MaxStringWidth = width; }
    // The label shows the new form at once.
    void SetPasswordMode(bool on);
    void SetPasswordMask(const UTF8String& mask);
    const UTF8String& GetFilter() const { return m_Filter; }
    int GetMaxLength() const { return m_MaxLength; }
    int GetMaxStringWidth() const { return m_MaxStringWidth; }
    bool IsPasswordMode() const { return m_PasswordMode; }
    const UTF8String& GetPasswordMask() const { return m_PasswordMask; }

    // The label's font has the character and the filter allows it.
    bool IsValidCharacter(unsigned int character) const;
    UTF8String FilterInvalidCharacters(const UTF8String& text) const;
    // Replaces the selection (or inserts at the cursor); refused whole when a
    // limit would break.
    void InsertString(const UTF8String& text);
    void InsertCharacter(unsigned int character);
    // The selection, else one character backwards or forwards.
    void RemoveText(bool backwards);
    // Erases from..to-1, clamped to the string.
    static void RemoveSubString(UTF8String& text, int from, int to);

    // ---- Focus, caret and selection ----
    void SetFocus(bool focused);
    bool HasFocus() const { return m_Focused; }
    void SetCursorPosition(int index, bool extend, bool clear);
    int GetCursorPosition() const { return m_CursorPosition; }
    void ResetSelection();
    int GetSelectionStart() const { return m_SelectionStart; }
    int GetSelectionEnd() const { return m_SelectionEnd; }
    bool HasSelection() const { return m_SelectionStart != m_SelectionEnd; }
    float GetSelectionStartX() const { return m_SelectionStartX; }
    float GetSelectionEndX() const { return m_SelectionEndX; }
    // An empty pointer removes the caret.
    void SetCursorImage(std::shared_ptr<Image> image);
    void SetBlinkDuration(int on, int off);
    int GetBlinkOn() const { return m_BlinkOn; }
    int GetBlinkOff() const { return m_BlinkOff; }
    // Starts the caret's endless blink, replacing a running one.
    void AddCursorModifier();
    void UpdateCursorSpritePosition();
    // Orders the selection ends and measures them.
    void UpdateSelectionPositions();
    // The width of the first index characters of what the label shows.
    float CalcCharacterX(int index, eFontWidth kind) const;
    // The character boundary nearest to a point in game coordinates.
    int CalcCursorPosFromCoord(const Point_t<float>& point);
    // The held arrow or Delete key acts once.
    void HandleRepeatKeys();

    // ---- Look ----
    void SetCursorOffset(float x, float y);
    void SetOffsets(const Region_t<int>& offsets) { m_Offsets = offsets; }
    const Region_t<int>& GetOffsets() const { return m_Offsets; }
    Color& SelectionColor() { return m_SelectionColor; }
    Color& SelectionBorderColor() { return m_SelectionBorderColor; }
    const Color& GetSelectionColor() const { return m_SelectionColor; }
    const Color& GetSelectionBorderColor() const { return m_SelectionBorderColor; }

    Label* GetLabel() const { return m_Label.get(); }
    Label* GetCaption() const { return m_Caption.get(); }
    Sprite* GetCaretSprite() const { return m_CaretSprite.get(); }
    const std::shared_ptr<ModifierBlink>& GetBlinkStep() const { return m_BlinkStep; }
    const MouseCursorCounter& GetCursorCounter() const { return m_TextCursor; }

    // The key callbacks; the field has no setters of its own for them.
    iGuiMethod& ReturnCallback() { return m_ReturnCallback; }
    iGuiMethod& EscapeCallback() { return m_EscapeCallback; }
    iGuiMethod& TabCallback() { return m_TabCallback; }

    static const int DEFAULT_BLINK_TIME = 500;
    static const int REPEAT_DELAY = 500;
    static const int REPEAT_INTERVAL = 100;
    static const unsigned long BULLET = 0x2022;

private:
    // What the label shows for a text: the text, or the mask per character.
    UTF8String DisplayString(const UTF8String& text) const;
    // The label shows the text in its current form.
    void ShowText();
    // Replaces the label (or caption), dropping the old one.
    void TakeLabel(SmartPtr<Label>& slot, SmartPtr<Label> label, bool linkAlways);
    bool HasUsableLabel() const;
    void ReportMissingLabel() const;
    void Fire(const char* entry, iGuiMethod& callback);
    void UseTextCursor(bool used);
    void ReleaseCallbacks();
    bool ControlDown() const;
    bool ShiftDown() const;
    void SelectWordAt(const Point_t<float>& point);
    void CopyToClipboard(const UTF8String& text) const;
    static void Unbind(iGuiMethod& callback);

    UTF8String m_Text;
    UTF8String m_Filter;
    bool m_Focused;
    bool m_PasswordMode;
    UTF8String m_PasswordMask;
    int m_RepeatDelay;
    int m_RepeatTime;
    int m_RepeatCount;
    bool m_LeftHeld;
    bool m_RightHeld;
    bool m_DeleteHeld;
    bool m_MouseSelecting;
    bool m_WordSelected;
    int m_SelectionStart;
    int m_SelectionEnd;
    Region_t<int> m_Offsets;
    float m_SelectionStartX;
    float m_SelectionEndX;
    Color m_SelectionColor;
    Color m_SelectionBorderColor;
    int m_MaxLength;
    int m_CursorPosition;
    SmartPtr<Sprite> m_CaretSprite;
    float m_CursorOffsetX;
    float m_CursorOffsetY;
    int m_BlinkOn;
    int m_BlinkOff;
    int m_MaxStringWidth;
    iGuiMethod m_ReturnCallback;
    iGuiMethod m_EscapeCallback;
    iGuiMethod m_TabCallback;
    SmartPtr<Label> m_Label;
    std::shared_ptr<ModifierBlink> m_BlinkStep;
    SmartPtr<Label> m_Caption;
    MouseCursorCounter m_TextCursor;
};
} // namespace TZ2
