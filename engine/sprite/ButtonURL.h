#pragma once

#include <memory>
#include <string>

#include "sprite/Button.h"

namespace TZ2
{
// A button that opens a web address when its native click path runs, and that
// can take its image straight from an image file of the data folder.
//
// The address opens only when a native callback is bound (a dialog binds one
// to the widgets it adds) and the node has no Lua "onClick": a Lua handler
// replaces the whole native path. Only http and https addresses are opened.
class ButtonURL : public Button
{
public:
    ButtonURL();

    static std::shared_ptr<TZ2::Factory> Factory();

    void SetProperties(PropertyNode* node) override;
    void Setup(const LuaVar& table) override;
    // The button's, and the address is emptied.
    void Reset() override;
    void Save(LuaVar& target) const override;
    // Opens the address, then runs the bound callback.
    void ExecuteMethod(BaseObject* sender) override;

    void SetURL(const std::string& url) { m_URL = url; }
    const std::string& GetURL() const { return m_URL; }

    // Loads the file as a strip of frameCount frames and shows its first
    // image; a file outside the data folder, or one that does not load,
    // leaves the image as it was. True when the image was taken.
    bool LoadImageFile(const std::string& file, int frameCount);

private:
    std::string m_URL;
};
} // namespace TZ2
