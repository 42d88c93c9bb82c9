#pragma once

#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "math/Color.h"
#include "sprite/Button.h"

namespace TZ2
{
class Font;
class Label;

// A button drawn without an image: a label child as its caption, whose colour
// follows the state, and an optional black and white outline along its shape.
//
// A label given by data keeps the colour its own description gave it until
// the button's state next changes.
class ButtonText : public Button
{
public:
    ButtonText();
    // A centred auto-width caption of the text in the font, over a button of the given size.
    ButtonText(std::shared_ptr<Font> font, float x, float y, float width, float height, const std::string& text,
               BaseObject* target = nullptr, Function callback = nullptr);

    static std::shared_ptr<TZ2::Factory> Factory();

    void SetProperties(PropertyNode* node) override;
    void Setup(const LuaVar& table) override;
    // Only the outline: the caption is a child and draws itself.
    void Render(Graphics& graphics) override;
    // The button's frame and cursor, then the caption's colour.
    void UpdateVisualState() override;

    // Each takes red, green and blue; the stored alpha stays.
    void SetTextColor(const Color& color);
    void SetHighlightColor(const Color& color);
    void SetPressedColor(const Color& color);
    void SetDisabledColor(const Color& color);
    void SetDrawBox(bool drawBox) { m_DrawBox = drawBox; }

    const Color& GetTextColor() const { return m_TextColor; }
    const Color& GetHighlightColor() const { return m_HighlightColor; }
    const Color& GetPressedColor() const { return m_PressedColor; }
    const Color& GetDisabledColor() const { return m_DisabledColor; }
    bool GetDrawBox() const { return m_DrawBox; }
    Label* GetLabel() const { return m_Label.get(); }
    // The caption colour the state asks for.
    const Color& GetStateColor() const;

private:
    // The old caption goes obsolete; the new one is centred over the button.
    void ReplaceLabel(SmartPtr<GameNode> made);

    SmartPtr<Label> m_Label;
    Color m_TextColor;
    Color m_HighlightColor;
    Color m_PressedColor;
    Color m_DisabledColor;
    bool m_DrawBox;
};
} // namespace TZ2
