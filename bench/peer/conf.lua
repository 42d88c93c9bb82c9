-- The window the game draws into: 1024 x 768, no vsync, nothing but graphics.
function love.conf(t)
    t.identity = "quarrix-peer-replay"
    t.window.title = "Quarrix draw list replay"
    t.window.width = 1024
    t.window.height = 768
    t.window.vsync = 0
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
    t.modules.touch = false
    t.modules.video = false
end
