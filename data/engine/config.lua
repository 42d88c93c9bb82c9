-- Engine settings, read once right after the Lua state is made. The engine has
-- already put its first functions into tzn, so this file adds to the table and
-- never replaces it. Class tables live in the class scripts (GameNode.lua,
-- Sprite.lua), which the engine loads with the first node of each class.
tzn = tzn or {}
