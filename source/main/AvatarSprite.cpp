#include "main/AvatarSprite.h"

#include "math/Random.h"
#include "graphics/Graphics.h"
#include "math/Color.h"
#include "math/Rectangle.h"

using namespace TZ2;

namespace
{
// The sixteen body colours, as 0xRRGGBB.
const unsigned int BODY_COLORS[AvatarSprite::COLOR_COUNT] = {
    0x3FA34D, 0x2E86DE, 0xE0533D, 0xF2C12E, 0x8E5BD0, 0xF28AB2, 0x1FB5AD, 0xF08A24,
    0x6B8E23, 0x4657C9, 0xB03A48, 0xC9A227, 0x5E3A87, 0xD96C9B, 0x2A7F7A, 0x8C5A2B,
};
const float LARGE_WIDTH = 64.0f;
const float LARGE_HEIGHT = 128.0f;
const int EYE_LOOKS = 4;

Color Rgb(unsigned int rgb, float alpha)
{
    return Color(alpha, ((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f);
}
} // namespace

AvatarSprite::AvatarSprite(bool large, bool mannequin, bool keepOutfits)
    : Sprite(0.0f, 0.0f, large ? LARGE_WIDTH : LARGE_WIDTH / 2, large ? LARGE_HEIGHT : LARGE_HEIGHT / 2),
      m_Large(large), m_Mannequin(mannequin), m_KeepOutfits(keepOutfits),
      m_Outfit{"OUTFIT_NAKED_HEAD", "OUTFIT_NAKED_FACE", "OUTFIT_NAKED_BODY"}
{
}

AvatarSprite::~AvatarSprite() = default;

void AvatarSprite::ChangeColor(int color)
{
    if (color == -1)
        m_Color = m_Color % COLOR_COUNT + 1;
    else if (color >= 1 && color <= COLOR_COUNT)
        m_Color = color;
}

void AvatarSprite::ChangeEyes(int eyes)
{
    m_Eyes = eyes == -1 ? (Random::g_Random ? Random::g_Random->GetInt(0, EYE_LOOKS) : 0) : eyes;
}

void AvatarSprite::SetOutfit(const std::vector<UTF8String>& names)
{
    if (names.size() == 3)
        m_Outfit = names;
}

void AvatarSprite::Render(Graphics& graphics)
{
    graphics.SetSettings(*this);
    const float w = GetWidth();
    const float h = GetHeight();
    const float alpha = Sprite::GetColor().a;
    const Color body = Rgb(BODY_COLORS[m_Color - 1], alpha);
    // Body: the lower two thirds; head: a square on top; eyes: two dark dots.
    graphics.SetColorAndAlpha(body);
    graphics.FillRect(Rectangle_t<float>(w * 0.15f, h * 0.36f, w * 0.7f, h * 0.64f));
    graphics.FillRect(Rectangle_t<float>(w * 0.2f, 0.0f, w * 0.6f, h * 0.34f));
    graphics.SetColorAndAlpha(Color(alpha, 0.1f, 0.1f, 0.15f));
    const float eye = w * 0.1f;
    const float look = (m_Eyes % EYE_LOOKS - 1.5f) * eye * 0.3f;
    graphics.FillRect(Rectangle_t<float>(w * 0.33f + look, h * 0.12f, eye, eye));
    graphics.FillRect(Rectangle_t<float>(w * 0.57f + look, h * 0.12f, eye, eye));
}
