-- The game's own script functions, run once before the first frame.
quarrix = quarrix or {}

-- This game has no page of other games: the main menu leaves that button
-- out. Promotions stay as the settings say.
if tzn and tzn.settings then
	tzn.settings.showmoregames = false
end

-- The main menu's logo intro. The menu calls these with its scene current:
-- prepare on the first show of a run, drop on the first activation, the
-- ambients on every activation. The drop ends by telling the menu
-- "IntroSequenceComplete", which frees its play buttons.
quarrix.logoDropHeight = 260
quarrix.logoDropTime = 900
-- With neither more games nor promotions the menu is shorter; the logo sits lower.
quarrix.logoCentredOffset = 20

local function menuLogo()
	if type(scene) ~= "table" or type(scene.child) ~= "function" then
		return nil
	end
	return scene:child("LOGO")
end

function SCENESELECTION_prepareLogo()
	local logo = menuLogo()
	if not logo then
		return
	end
	quarrix.logoHome = logo:y()
	logo:setY(quarrix.logoHome - quarrix.logoDropHeight)
	logo:setAlpha(0)
end

function SCENESELECTION_dropLogo(centred)
	local menu = scene
	if type(menu) ~= "table" or type(menu.beginAnimation) ~= "function" then
		print("SCENESELECTION_dropLogo: no main menu to drop the logo in")
		return
	end
	local logo = menuLogo()
	local home = quarrix.logoHome or (logo and logo:y()) or 0
	if centred then
		home = home + quarrix.logoCentredOffset
	end
	if logo then
		logo:beginAnimation("logo intro")
		logo:beginSimultaneousAnimation()
		logo:addSequentialAnimation(1, {y = home, duration = quarrix.logoDropTime, style = "bounceBackEaseOut"})
		logo:addSequentialAnimation(1, {alpha = 1, duration = quarrix.logoDropTime / 2})
		logo:endSimultaneousAnimation()
		logo:addSequentialAnimation(2, {command = "IntroSequenceComplete", target = menu})
	else
		-- Without a logo the intro is over at once.
		menu:beginAnimation("logo intro")
		menu:addSequentialAnimation(1, {command = "IntroSequenceComplete", target = menu})
	end
end

-- The logo breathes slowly while the menu is up.
function SCENESELECTION_startAmbients()
	local logo = menuLogo()
	if not logo then
		return
	end
	local base = logo:scale()
	local baseX, baseY = base.x or 1, base.y or 1
	local elapsed = 0
	logo:doOften(function(self, ms)
		elapsed = elapsed + ms
		local swell = 1 + 0.03 * math.sin(elapsed / 700)
		self:setScale(baseX * swell, baseY * swell)
	end)
end

-- The play scene's level end. The scene calls these with itself current:
-- the level-complete banner comes in when the level is won and goes once the
-- last board has finished its fill, and only then does the scene hear
-- "OnLevelCompleteSequenceDone", so that the next level never starts under a
-- running fill. The game-over banner stays until the scene fades it out.
quarrix.bannerFadeIn = 500
quarrix.bannerHold = 700
quarrix.bannerFadeOut = 800

local function playBanner(name)
	if type(scene) ~= "table" or type(scene.child) ~= "function" then
		print("level end: no play scene to show \"" .. name .. "\" in")
		return nil
	end
	local banner = scene:child(name)
	if not banner then
		print("level end: the play scene has no \"" .. name .. "\"")
	end
	return banner
end

local function bannerIn(banner)
	banner:setVisible(true)
	banner:setAlpha(0)
	banner:beginAnimation("level end banner")
	banner:addSequentialAnimation(1, {alpha = 1, duration = quarrix.bannerFadeIn})
end

function LEVELCOMPLETE_showSequence(n)
	local banner = playBanner("LEVEL_COMPLETE")
	if banner then
		bannerIn(banner)
	end
end

function LEVELCOMPLETE_hideSequence(n)
	local game = scene
	local banner = playBanner("LEVEL_COMPLETE")
	if not banner then
		if type(game) == "table" and type(game.beginAnimation) == "function" then
			game:beginAnimation("level end banner")
			game:addSequentialAnimation(1, {command = "OnLevelCompleteSequenceDone", target = game})
		end
		return
	end
	banner:beginAnimation("level end banner")
	banner:addSequentialAnimation(1, {delay = quarrix.bannerHold})
	banner:addSequentialAnimation(2, {alpha = 0, duration = quarrix.bannerFadeOut})
	banner:addSequentialAnimation(3, {visible = false})
	banner:addSequentialAnimation(4, {command = "OnLevelCompleteSequenceDone", target = game})
end

function GAMEOVER_showSequence(n)
	local banner = playBanner("GAME_OVER")
	if banner then
		bannerIn(banner)
	end
end
