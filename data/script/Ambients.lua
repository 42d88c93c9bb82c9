-- The land maps' ambient animations, run once before the first frame. The
-- land map calls these by name while it is the current scene; each draws
-- into the map's scrolling container, so the effects scroll with the land
-- and go with the scene.
ambients = ambients or {}

-- Map pixels of a screen's top-left corner.
local SCREEN_W, SCREEN_H = 1024, 768

local function mapContainer(caller)
	if type(scene) ~= "table" or type(scene.child) ~= "function" then
		print(caller .. ": no land map is showing")
		return nil
	end
	local container = scene:child("mapitemscontainer")
	if not container then
		print(caller .. ": the land map has no \"mapitemscontainer\"")
	end
	return container
end

-- A looping particle effect in the container; with a name already there,
-- the one there stays and is returned, so a repeated name adds nothing.
local function addEffect(caller, container, library, section, x, y, name)
	if name then
		local existing = container:child(name, false)
		if existing then
			return existing
		end
	end
	local ok, effect = pcall(container.newChildSprite, container, {
		class = "ParticleEffect", name = name, x = x, y = y,
		library = library, section = section, play = true,
	})
	if not ok or not effect then
		print(caller .. ": the effect \"" .. tostring(library) .. "\" of \"" .. tostring(section) ..
			"\" could not be made: " .. tostring(effect))
		return nil
	end
	return effect
end

local function isNumber(...)
	for i = 1, select("#", ...) do
		if type((select(i, ...))) ~= "number" then
			return false
		end
	end
	return true
end

-- Land 1: eyes that open and close in the dark under a locked node's cover.
-- They stand in a row across the cover, a new row after four.
function SCENELANDMAP_JungleSetupEyes(index, eye, sprite, x, y)
	if type(sprite) ~= "table" or type(sprite.setVisible) ~= "function" or not isNumber(eye) then
		print("SCENELANDMAP_JungleSetupEyes: node " .. tostring(index) .. " gave no eye sprite")
		return
	end
	local column, row = (eye - 1) % 4, math.floor((eye - 1) / 4)
	sprite:setX(24 + column * 44 + row * 20)
	sprite:setY(40 + row * 46)
	local wait = math.random(300, 3500)
	local open = false
	sprite:doOften(function(self, ms)
		wait = wait - ms
		if wait <= 0 then
			open = not open
			self:setVisible(open)
			wait = open and math.random(900, 2400) or math.random(1500, 5200)
		end
	end)
end

-- Land 2: bubbles rising from the sea floor across both screens.
function SCENELANDMAP_UnderwaterStartBubbles()
	local container = mapContainer("SCENELANDMAP_UnderwaterStartBubbles")
	if not container then
		return
	end
	for i, x in ipairs({120, 470, 860, 1190, 1560, 1930}) do
		addEffect("SCENELANDMAP_UnderwaterStartBubbles", container, "PARTICLE_AMBIENT_BUBBLE_2",
			"scenelandunderwater", x, 740, "AmbientBubbles" .. i)
	end
end

-- Land 3: windows lighting up over each screen; moths round the open nodes' lamps.
function SCENELANDMAP_CityStartAmbients()
	local container = mapContainer("SCENELANDMAP_CityStartAmbients")
	if not container then
		return
	end
	for i, screen in ipairs({{0, 0}, {0, 1}, {1, 0}}) do
		addEffect("SCENELANDMAP_CityStartAmbients", container, "PARTICLE_MAP_CITY_LIGHTS", "scenelandcity",
			screen[2] * SCREEN_W + SCREEN_W / 2, screen[1] * SCREEN_H + SCREEN_H / 2, "CityLights" .. i)
	end
end

function SCENELANDMAP_CityAddParticle(x, y, library, name)
	local container = mapContainer("SCENELANDMAP_CityAddParticle")
	if container and isNumber(x, y) then
		addEffect("SCENELANDMAP_CityAddParticle", container, library, "scenelandcity", x, y, name)
	end
end

-- Land 4: snow over each of its three screens.
function SCENELANDMAP_SnowStartSnowing()
	local container = mapContainer("SCENELANDMAP_SnowStartSnowing")
	if not container then
		return
	end
	for row = 0, 2 do
		addEffect("SCENELANDMAP_SnowStartSnowing", container, "PARTICLE_MAP_SNOW", "scenelandsnow",
			SCREEN_W / 2, row * SCREEN_H + SCREEN_H / 2, "Snow" .. row)
	end
end

-- Land 5: pollen and petals in the air over each screen.
function SCENELANDMAP_StartGardenAmbients()
	local container = mapContainer("SCENELANDMAP_StartGardenAmbients")
	if not container then
		return
	end
	for i, screen in ipairs({{0, 0}, {0, 1}, {1, 0}, {1, 1}}) do
		addEffect("SCENELANDMAP_StartGardenAmbients", container, "PARTICLE_MAP_POLLEN", "scenelandgarden",
			screen[2] * SCREEN_W + SCREEN_W / 2, screen[1] * SCREEN_H + SCREEN_H / 2, "Pollen" .. i)
	end
end

-- Land 6: the tornados are gathered, then started together, each wandering
-- a little about its place; snakes flick sand at three dunes; dust blows.
ambients.desertTornados = ambients.desertTornados or {}

function SCENELANDMAP_SetNumberOfDesertTornados(count)
	ambients.desertTornados = {}
end

function SCENELANDMAP_AddDesertTornado(x, y)
	if isNumber(x, y) then
		table.insert(ambients.desertTornados, {x = x, y = y})
	end
end

function SCENELANDMAP_StartDesertTornados()
	local container = mapContainer("SCENELANDMAP_StartDesertTornados")
	if not container then
		return
	end
	for i, place in ipairs(ambients.desertTornados) do
		local tornado = addEffect("SCENELANDMAP_StartDesertTornados", container, "PARTICLE_MAP_TORNADO",
			"scenelanddesert", place.x, place.y, "DesertTornado" .. i)
		if tornado then
			local home, elapsed = place.x, i * 700
			tornado:doOften(function(self, ms)
				elapsed = elapsed + ms
				self:setX(home + 40 * math.sin(elapsed / 1900))
			end)
		end
	end
end

local SNAKE_DUNES = {{560, 1330}, {1180, 1120}, {1720, 880}}

function SCENELANDMAP_StartDesertSnakeTail(tail)
	local dune = SNAKE_DUNES[tail]
	local container = mapContainer("SCENELANDMAP_StartDesertSnakeTail")
	if container and dune then
		addEffect("SCENELANDMAP_StartDesertSnakeTail", container, "PARTICLE_MAP_SAND", "scenelanddesert",
			dune[1], dune[2], "SnakeTail" .. tail)
	end
end

function SCENELANDMAP_DesertStartRockTilt()
	local container = mapContainer("SCENELANDMAP_DesertStartRockTilt")
	if not container then
		return
	end
	local dust = addEffect("SCENELANDMAP_DesertStartRockTilt", container, "PARTICLE_MAP_SAND", "scenelanddesert",
		1200, 700, "DesertDust")
	if dust then
		local elapsed = 0
		dust:doOften(function(self, ms)
			elapsed = (elapsed + ms) % 16000
			self:setX(300 + elapsed / 16000 * 1600)
		end)
	end
end

-- Land 7: a mine cart's sparks running to and fro along the bottom; rain
-- over the regions still locked; fuses burning at the open nodes.
function SCENELANDMAP_BombWorldStartMineCart()
	local container = mapContainer("SCENELANDMAP_BombWorldStartMineCart")
	if not container then
		return
	end
	local cart = addEffect("SCENELANDMAP_BombWorldStartMineCart", container, "PARTICLE_MAP_FUSE", "scenelandbomb",
		200, 730, "MineCart")
	if cart then
		local elapsed = 0
		cart:doOften(function(self, ms)
			elapsed = (elapsed + ms) % 24000
			local share = elapsed / 12000
			if share > 1 then
				share = 2 - share
			end
			self:setX(200 + share * 2600)
		end)
	end
end

function SCENELANDMAP_AddBombWorldRain(x, y, name)
	local container = mapContainer("SCENELANDMAP_AddBombWorldRain")
	if container and isNumber(x, y) then
		addEffect("SCENELANDMAP_AddBombWorldRain", container, "PARTICLE_MAP_RAIN", "scenelandbomb", x, y, name)
	end
end

function SCENELANDMAP_AddBombWorldFuse(x, y, name)
	local container = mapContainer("SCENELANDMAP_AddBombWorldFuse")
	if container and isNumber(x, y) then
		addEffect("SCENELANDMAP_AddBombWorldFuse", container, "PARTICLE_MAP_FUSE", "scenelandbomb", x, y, name)
	end
end

-- Land 8: the fog of war over the far land, and the landing lights once it
-- has gone. The fade may be asked for twice: a fog already fading stays on
-- its way out.
function SCENELANDMAP_AlienAddParticle(library, section, x, y, name)
	local container = mapContainer("SCENELANDMAP_AlienAddParticle")
	if container and isNumber(x, y) then
		addEffect("SCENELANDMAP_AlienAddParticle", container, library, section, x, y, name)
	end
end

function SCENELANDMAP_AlienBlinkLights()
	local container = mapContainer("SCENELANDMAP_AlienBlinkLights")
	if not container then
		return
	end
	for i, place in ipairs({{1320, 360}, {1560, 300}, {1800, 380}, {560, 1050}, {1500, 1900}}) do
		addEffect("SCENELANDMAP_AlienBlinkLights", container, "PARTICLE_MAP_ALIEN_LIGHTS", "scenelandalien",
			place[1], place[2], "AlienLights" .. i)
	end
end

ambients.fogFadeTime = 1500

function SCENELANDMAP_AlienFadeOutFogOfWar()
	local container = mapContainer("SCENELANDMAP_AlienFadeOutFogOfWar")
	if not container then
		return
	end
	local fog = container:child("ParticleFogOfWar", false)
	if not fog or fog:name() ~= "ParticleFogOfWar" then
		return
	end
	-- Renamed as it goes, so that a second call finds none and a fog made
	-- anew under the same name fades by its own call.
	fog:setName("ParticleFogOfWarFading")
	fog:beginAnimation("fog of war")
	fog:addSequentialAnimation(1, {alpha = 0, duration = ambients.fogFadeTime})
	fog:addSequentialAnimation(2, {remove = true})
end

-- The world map: sunlight glinting on the open sea, each patch drifting a
-- little to and fro. The glints are drawn into the map's container, so they
-- scroll with it and go with the scene.
local WORLD_GLINTS = {{610, 110}, {430, 700}, {1060, 640}, {1820, 100}, {1560, 730}}

function SCENEWORLDMAP_StartAmbientAnimations()
	local caller = "SCENEWORLDMAP_StartAmbientAnimations"
	if type(scene) ~= "table" or type(scene.child) ~= "function" then
		print(caller .. ": no world map is showing")
		return
	end
	local container = scene:child("mapitemscontainer")
	if not container then
		print(caller .. ": the world map has no \"mapitemscontainer\"")
		return
	end
	for i, place in ipairs(WORLD_GLINTS) do
		local glint = addEffect(caller, container, "PARTICLE_WORLDMAP_GLINT", "sceneworldmap", place[1], place[2],
			"WorldGlint" .. i)
		if glint then
			local home, elapsed = place[1], i * 1300
			glint:doOften(function(self, ms)
				elapsed = elapsed + ms
				self:setX(home + 30 * math.sin(elapsed / 2600))
			end)
		end
	end
end
