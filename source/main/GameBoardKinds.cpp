/*
 * Turns a board kind into a newly created board of the matching class, so that callers need to
 * know only GameBoardBase.
 */
#include "main/GameBoardKinds.h"

#include "main/GameBoardClassic.h"
#include "main/GameBoardContinuous.h"
#include "main/GameBoardCountdown.h"
#include "main/GameBoardPuzzle.h"
#include "main/GameBoardRelapse.h"
#include "main/GameBoardStrategy.h"
#include "main/GameBoardTiny.h"

namespace GameBoardKinds
{
// The caller takes ownership of the plain pointer and must expect null for NONE.
GameBoardBase* New(GameModes::eBoardKind kind)
{
    using B = GameModes::eBoardKind;
    // Without a default label, compilers can warn when a new kind has no case here.
    switch (kind)
    {
    case B::CLASSIC:
        return new GameBoardClassic();
    case B::RELAPSE:
        return new GameBoardRelapse();
    case B::STRATEGY:
        return new GameBoardStrategy();
    case B::PUZZLE:
        return new GameBoardPuzzle();
    case B::CONTINUOUS:
        return new GameBoardContinuous();
    case B::COUNTDOWN:
        return new GameBoardCountdown();
    case B::TINY:
        return new GameBoardTiny();
    case B::NONE:
        break;
    }
    return nullptr;
}
} // namespace GameBoardKinds
