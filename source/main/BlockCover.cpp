/*
 * Hands a left press on an enabled cover to the game board, together with the flag telling which
 * cover it was, and falls back to Button for the rest.
 */
#include "main/BlockCover.h"

#include "core/ObjectFactory.h"
#include "input/MouseMessageData.h"
#include "main/GameBoardBase.h"

namespace
{
const float COVER_HIT_THRESHOLD = 0.05f;
}

std::shared_ptr<TZ2::Factory> BlockCover::Factory() { return std::make_shared<TZ2::NodeFactory<BlockCover>>(); }

BlockCover::BlockCover() : Button(0.0f, 0.0f, nullptr, nullptr, nullptr) { SetHitMaskThreshold(COVER_HIT_THRESHOLD); }

BlockCover::~BlockCover() = default;

void BlockCover::SetProperties(TZ2::PropertyNode* node) { Button::SetProperties(node); }

void BlockCover::Setup(const TZ2::LuaVar&) {}

bool BlockCover::OnMouseLeftDown(const TZ2::MouseMessageData& data)
{
    if (IsEnabled() && IsInside(data.x, data.y))
    {
        // Without a board the press is still consumed.
        if (m_GameBoard)
            m_GameBoard->BlockCoverMouseDown(m_Top);
        return true;
    }
    return Button::OnMouseLeftDown(data);
}

bool BlockCover::OnMouseLeftUp(const TZ2::MouseMessageData& data)
{
    // Button did not see the press, so its release is kept from it too.
    if (IsEnabled() && IsInside(data.x, data.y))
        return true;
    return Button::OnMouseLeftUp(data);
}
