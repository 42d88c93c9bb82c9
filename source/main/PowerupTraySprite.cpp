/*
 * Runs a tray slot that shows a power-up with its count and turns a press into a message to the
 * board host. The count and the active flag drive the look: SetInventoryCount derives the flag
 * from the count, SetActive picks the normal or grey frame, and UpdateInventoryNumber restyles the
 * label. A press passes the shape and hit mask test before the host receives the slot's type.
 */
#include "main/PowerupTraySprite.h"

#include <set>
#include <string>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "input/MouseMessageData.h"
#include "main/Powerups.h"
#include "main/iBoardHost.h"
#include "graphics/BitmapFont.h"
#include "graphics/Image.h"
#include "math/Quad.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "utils/GameConstants.h"
#include "utils/NumberLabel.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const float COUNT_X = 27.0f;
const float COUNT_Y = 16.0f;
const float GREY_ALPHA = 0.7f;

std::shared_ptr<BitmapFont> CountFont(const char* name)
{
    std::shared_ptr<BitmapFont> font;
    if (ResourceManager* resources = Resources())
        font = resources->GetFont(name, SECTION_SCENE_GAME_BASE);
    // Every slot asks: say it once per name.
    static std::set<std::string> reported;
    // insert reports true only for a name not yet in the set, so later calls for the same missing
    // font stay silent.
    if (!font && reported.insert(name).second)
        Platform::OutputDebugString(std::string("PowerupTraySprite: font \"") + name + "\" of section \"" +
                                    SECTION_SCENE_GAME_BASE + "\" is missing; the count shows without it");
    return font;
}
} // namespace

std::shared_ptr<TZ2::Factory> PowerupTraySprite::Factory()
{
    return std::make_shared<NodeFactory<PowerupTraySprite>>();
}

PowerupTraySprite::PowerupTraySprite(int palette) : BlockSprite(palette, nullptr), iHitMask(-1.0f)
{
    m_CountLabel = new NumberLabel(CountFont(FONT_TRAY_POWERUP_COUNT));
    AddChild(m_CountLabel.get());
    m_CountLabel->SetLocation(COUNT_X, COUNT_Y);
    // Runs after the label exists, because the update returns early without one.
    UpdateInventoryNumber();
}

PowerupTraySprite::~PowerupTraySprite() = default;

void PowerupTraySprite::SetProperties(PropertyNode* node) { Sprite::SetProperties(node); }

void PowerupTraySprite::Setup(const LuaVar&) {}

bool PowerupTraySprite::IsInside(float x, float y)
{
    const std::shared_ptr<Quad>& shape = GetShape();
    if (!shape)
        return false;
    const Rectangle_t<float>& bounds = shape->GetBoundingRect();
    // An image without area can't be hit, whatever its shape would answer.
    if (bounds.width <= 0 || bounds.height <= 0)
        return false;
    const Point_t<float> local = ToLocal(x, y);
    if (!shape->Contains(local))
        return false;
    // The cheaper shape test has already passed; with the threshold off it decides alone.
    return !IsThresholdOn() || CheckHitMask(local) == HITMASK_HIT;
}

std::shared_ptr<ImageFrame> PowerupTraySprite::GetHitMaskFrame() const
{
    std::shared_ptr<Image> image = GetImage();
    return image && image->GetFrameCount() > 0 ? image->GetFrame(0) : std::shared_ptr<ImageFrame>();
}

bool PowerupTraySprite::OnMouseLeftDown(const MouseMessageData& data)
{
    iBoardHost* scene = Host();
    // -1 means no tray power-up is waiting, so a second one can't be picked until the host clears
    // the first.
    if (!scene || scene->GetPowerupTrayClickedType() != -1)
        return false;
    if (!IsInside(data.x, data.y) || !m_Active || m_InventoryCount <= 0)
        return false;
    // Set before the host is told, so IsPicked is already true during that call.
    m_Picked = true;
    scene->CommunicateTrayPowerupClick(GetType());
    return true;
}

void PowerupTraySprite::SetInventoryCount(int count)
{
    // The count must be stored before SetActive, which redraws the label from it.
    m_InventoryCount = count;
    SetActive(count > 0);
    UpdateInventoryNumber();
}

void PowerupTraySprite::SetActive(bool active)
{
    // Matching either frame lets the switch work both ways and makes a repeated call harmless.
    // Entries with a negative greyFrame have no grey look and are passed over.
    m_Active = active;
    // A tray power-up shows its own frame, or its grey one.
    for (const Powerups::Powerup& powerup : Powerups::All())
        if (powerup.greyFrame >= 0 && (GetType() == powerup.type || GetType() == powerup.greyFrame))
        {
            SetType(active ? powerup.type : powerup.greyFrame);
            break;
        }
    UpdateInventoryNumber();
}

void PowerupTraySprite::UpdateInventoryNumber()
{
    if (!m_CountLabel)
        return;
    // A slot can be inactive and still hold power-ups: with a count of 3 it shows a grey 3 at
    // alpha 0.7, while a count of 0 hides the label.
    const bool usable = m_Active && m_InventoryCount > 0;
    m_CountLabel->SetFont(CountFont(usable ? FONT_TRAY_POWERUP_COUNT : FONT_TRAY_POWERUP_COUNT_GREY));
    m_CountLabel->SetAlpha(usable ? 1.0f : GREY_ALPHA);
    m_CountLabel->SetNumber(m_InventoryCount);
    m_CountLabel->SetVisible(m_InventoryCount > 0);
}
