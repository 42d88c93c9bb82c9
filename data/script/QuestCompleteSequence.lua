-- The quest-complete sequence, run once before the first frame.
questcomplete = questcomplete or {}

-- The scene calls SCENEQUESTCOMPLETE_StartSequence once a visit with itself
-- current. The titles fade in one after another, the avatar drops from above
-- the picture onto its stage (the scene puts it 1375 above and 100 left of
-- its place) and squishes as it lands, fireworks burst over it, and then the
-- scene is told to roll the credits, after which it leaves by itself.
questcomplete.titleDelay = 500
questcomplete.titleStep = 700
questcomplete.titleFade = 800
questcomplete.dropDelay = 2200
questcomplete.dropTime = 1100
questcomplete.dropX = 100
questcomplete.dropY = 1375
questcomplete.fireworkGap = 450
questcomplete.rollDelay = 1500
questcomplete.fireworks = {
	{library = "PARTICLE_FIREWORKS_01", dx = -150, dy = -120},
	{library = "PARTICLE_FIREWORKS_02", dx = 160, dy = -200},
	{library = "PARTICLE_FIREWORKS_03", dx = 0, dy = -300},
}

local function showTitles(s)
	for i, name in ipairs({"CONGRATULATIONS_TITLE", "PLAYER_NAME", "BEAT_GAME_TEXT"}) do
		local title = s:child(name)
		if title then
			title:setAlpha(0)
			title:beginAnimation("quest complete " .. name)
			title:addSequentialAnimation(1, {delay = questcomplete.titleDelay + (i - 1) * questcomplete.titleStep})
			title:addSequentialAnimation(2, {visible = true})
			title:addSequentialAnimation(3, {alpha = 1, duration = questcomplete.titleFade})
		else
			print("quest complete: the scene has no \"" .. name .. "\"")
		end
	end
end

-- start: the avatar's first y plus 1000 minus 26; the bursts go off above
-- the place it lands on, 1375 below its first y.
function SCENEQUESTCOMPLETE_StartSequence(start)
	local s = scene
	if type(s) ~= "table" or type(s.child) ~= "function" then
		print("SCENEQUESTCOMPLETE_StartSequence: no scene to play the sequence in")
		return
	end
	showTitles(s)

	local avatar = s:child("AVATAR")
	if not avatar then
		-- Without the figure the credits still roll.
		print("quest complete: the scene has no \"AVATAR\"")
		s:beginAnimation("quest complete avatar")
		s:addSequentialAnimation(1, {delay = questcomplete.dropDelay})
		s:addSequentialAnimation(2, {command = "ROLL_CREDITS", target = s})
		return
	end
	local burstY = (tonumber(start) or (avatar:y() + 974)) + questcomplete.dropY - 1000
	local burstX = avatar:x() + questcomplete.dropX
	avatar:beginAnimation("quest complete avatar")
	avatar:addSequentialAnimation(1, {delay = questcomplete.dropDelay})
	avatar:addSequentialAnimation(2, {dx = questcomplete.dropX, dy = questcomplete.dropY,
		duration = questcomplete.dropTime, style = "easeIn"})
	avatar:addSequentialAnimation(3, {command = "SQUISH_AVATAR", target = s})
	local step = 4
	for _, firework in ipairs(questcomplete.fireworks) do
		avatar:addSequentialAnimation(step, {sprite = s, newChild = {class = "ParticleEffect",
			library = firework.library, section = "fireworks", x = burstX + firework.dx,
			y = burstY + firework.dy, play = true, removeWhenFinished = true}})
		avatar:addSequentialAnimation(step + 1, {sound = "SOUND_FIREWORK:fireworks"})
		avatar:addSequentialAnimation(step + 2, {delay = questcomplete.fireworkGap})
		step = step + 3
	end
	avatar:addSequentialAnimation(step, {delay = questcomplete.rollDelay})
	avatar:addSequentialAnimation(step + 1, {command = "ROLL_CREDITS", target = s})
end
