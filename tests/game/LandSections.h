#pragma once

// The land sections in the game's order, land 1 first.
inline const char* const LAND_SECTIONS[] = {"scenelandjungle", "scenelandunderwater", "scenelandcity",
                                            "scenelandsnow",   "scenelandgarden",     "scenelanddesert",
                                            "scenelandbomb",   "scenelandalien"};
