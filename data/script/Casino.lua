-- Script functions of the casino games, run once before the first frame.
casino = casino or {}

-- Hi-lo's cards. The scene calls these with itself current; they are the only
-- code that moves the card sprites ("CARD_BASE_", "CARD_FACE_" and
-- "CARD_BACK_" + id). A dealt card slides from the deck to its pile and turns
-- face up; a folded one turns face down and slides back onto the deck.
casino.hiloDealTime = 250
casino.hiloFoldTime = 300

local function hiloCard(cardId)
	if type(scene) ~= "table" or type(scene.child) ~= "function" then
		print("hi-lo: no scene to move card " .. tostring(cardId) .. " in")
		return nil
	end
	local parts = {}
	for i, prefix in ipairs({"CARD_BASE_", "CARD_FACE_", "CARD_BACK_"}) do
		local part = scene:child(prefix .. tostring(cardId))
		if not part then
			print("hi-lo: the scene has no \"" .. prefix .. tostring(cardId) .. "\"")
			return nil
		end
		parts[i] = part
	end
	return parts
end

local function hiloMove(parts, target, duration, faceUp)
	for i, part in ipairs(parts) do
		part:bringToFront()
		part:setVisible(true)
		part:beginAnimation("hilo card")
		part:addSequentialAnimation(1, {x = target:x(), y = target:y(), duration = duration, style = "easeOut"})
	end
	if faceUp then
		parts[3]:addSequentialAnimation(2, {visible = false})
	end
end

function HILO_dealCard(cardId, pileNumber)
	local parts = hiloCard(cardId)
	if not parts then
		return
	end
	local pile = scene:child("PLAYER_PILE_" .. tostring(pileNumber))
	if not pile then
		print("hi-lo: the scene has no \"PLAYER_PILE_" .. tostring(pileNumber) .. "\"")
		return
	end
	hiloMove(parts, pile, casino.hiloDealTime, true)
end

function HILO_foldCards(cardId)
	local parts = hiloCard(cardId)
	if not parts then
		return
	end
	local deck = scene:child("DECK")
	if not deck then
		print("hi-lo: the scene has no \"DECK\"")
		return
	end
	hiloMove(parts, deck, casino.hiloFoldTime, false)
end
