#pragma once

namespace TZ2
{
// A yes/no setting that may also be left open, so that a default decides.
enum eThreeWayBool
{
    THREEWAY_NO = 0,
    THREEWAY_YES = 1,
    THREEWAY_NOT_SET = 2,
};
} // namespace TZ2
