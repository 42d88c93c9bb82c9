#pragma once

#include <memory>
#include <string>

#include "sprite/Sprite.h"

// One wearable piece of the avatar as an outfit scene lists it: which slot it
// dresses and which image it shows. The image is loaded only when the piece
// is put on, so an outfit scene can list every piece without loading them all.
// The piece's name is its node name.
class OutfitSprite : public TZ2::Sprite
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    OutfitSprite();
    ~OutfitSprite() override;

    // The sprite's keys, then "head", "face", "body", "imagename" and
    // "section", each only when present.
    void SetProperties(TZ2::PropertyNode* node) override;
    // Pieces come from property stores only: a table changes nothing.
    void Setup(const TZ2::LuaVar& table) override;

    // Shows the image named by the piece; without a name the image stays.
    void LoadImageFromName();

    // Slot flags: only the value 1 marks a slot.
    int m_Head;
    int m_Face;
    int m_Body;
    std::string m_ImageName;
    std::string m_Section;
};
