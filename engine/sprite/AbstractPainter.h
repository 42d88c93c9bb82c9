#pragma once

#include <memory>
#include <string>

#include "core/BaseObject.h"
#include "core/TZVector.h"

namespace TZ2
{
class ImageFrame;
class LuaVar;
class PropertyNode;

// Paints a dialog's background into an image of the dialog's size. It holds
// named images, looked up in one resource section on the first use after a
// change, and a mark that says the image needs painting again.
class AbstractPainter : public BaseObject
{
public:
    AbstractPainter();
    ~AbstractPainter() override;

    // "section" and "images" (text values in slot order). Null: nothing.
    virtual void SetProperties(PropertyNode* node);
    virtual void Setup(const LuaVar& table);
    // Paints the whole target; true when it succeeded.
    virtual bool Render(const ImageFrame& target) = 0;
    // Looks the images up when needed; empty when the slot is out of range.
    virtual std::shared_ptr<ImageFrame> GetImageFrame(int index);
    // The smallest size the painter lays out without a gap, not below the request.
    virtual float GetPreferredWidth(float width) = 0;
    virtual float GetPreferredHeight(float height) = 0;

    // An index outside the name list changes nothing.
    void SetImage(int index, const std::string& name);
    void SetSection(const std::string& section);
    void ReserveNumImages(int count);
    void ClearImages();
    // The frames of the named images, unless they are loaded already.
    void InitImages();

    bool NeedsRepaint() const { return m_NeedsRepaint; }
    void SetNeedsRepaint(bool needsRepaint) { m_NeedsRepaint = needsRepaint; }
    bool AreImagesLoaded() const { return m_ImagesLoaded; }
    const std::string& GetSection() const { return m_Section; }
    const TZVector<std::string>& GetImageNames() const { return m_ImageNames; }

    // The painter a script value stands for (a native object, or a table
    // holding one under "__cpp"), shared with its owner; empty otherwise.
    static std::shared_ptr<AbstractPainter> FromScriptValue(const LuaVar& value);

protected:
    // Any change of images or section: look up again and repaint.
    void ImagesChanged();

    bool m_NeedsRepaint;
    bool m_ImagesLoaded;
    std::string m_Section;
    TZVector<std::string> m_ImageNames;
    TZVector<std::shared_ptr<ImageFrame>> m_ImageFrames;
};
} // namespace TZ2
