-- The land maps' ambient animations, run once before the first frame.
ambients = ambients or {}

-- Land 8: the fog of war lifts once the boss's node has opened. The fog and
-- its fade come with the land's ambients; for now nothing shows.
function SCENELANDMAP_AlienFadeOutFogOfWar()
end
