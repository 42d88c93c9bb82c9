#pragma once

// Key words of property files and Lua tables. They are part of the data format:
// change none of them without changing every store and script that uses it.
namespace TZ2
{
// Anchor positions.
inline constexpr const char* PROP_VAL_TOP_LEFT = "topleft";
inline constexpr const char* PROP_VAL_TOP = "top";
inline constexpr const char* PROP_VAL_TOP_RIGHT = "topright";
inline constexpr const char* PROP_VAL_LEFT = "left";
inline constexpr const char* PROP_VAL_CENTER = "center";
inline constexpr const char* PROP_VAL_RIGHT = "right";
inline constexpr const char* PROP_VAL_BOTTOM_LEFT = "bottomleft";
inline constexpr const char* PROP_VAL_BOTTOM = "bottom";
inline constexpr const char* PROP_VAL_BOTTOM_RIGHT = "bottomright";
} // namespace TZ2
