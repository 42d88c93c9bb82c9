-- Replays one frame's draw list, written by the game's screen benchmark
-- (bench/ScreenFrameBench.cpp with QUARRIX_PEER_DRAW_LISTS), frame after
-- frame: the same textures, triangles, colours, sampling and blend modes, no
-- clear of its own. Prints the process's CPU time per frame (every thread,
-- the rasteriser's included) and the main thread's.
--
--   love bench/peer <draw list folder> [seconds] [frames per second, 0 unpaced]
local folder, seconds, fps
local draws = {}
local frames, started, cpuStarted, mainStarted = 0, nil, nil, nil

-- The main thread's CPU seconds, from its stat line (user and system ticks).
local function MainThreadSeconds()
    local file = io.open("/proc/thread-self/stat", "r")
    if not file then
        return 0
    end
    local line = file:read("*l")
    file:close()
    local fields = {}
    for field in line:gsub("^.*%) ", ""):gmatch("%S+") do
        fields[#fields + 1] = field
    end
    -- After the name: state is field 3, utime 14, stime 15 of the whole line.
    return (tonumber(fields[12]) + tonumber(fields[13])) / 100
end

local function LoadImage(path)
    local file = assert(io.open(path, "rb"), "cannot open " .. path)
    local bytes = file:read("*a")
    file:close()
    local data = love.image.newImageData(love.filesystem.newFileData(bytes, path))
    return love.graphics.newImage(data)
end

function love.load(arg)
    folder = assert(arg[1], "usage: love bench/peer <draw list folder> [seconds] [fps]")
    seconds = tonumber(arg[2] or "10")
    fps = tonumber(arg[3] or "0")
    local chunk = assert(loadfile(folder .. "/draws.lua"))
    local list = chunk()
    assert(type(list) == "table", "the draw list is no table")
    local images = {}
    for _, draw in ipairs(list) do
        if draw.clear then
            draws[#draws + 1] = {clear = draw.clear}
        elseif type(draw.v) == "table" and #draw.v >= 24 then
            local vertices = {}
            for i = 1, #draw.v - 7, 8 do
                local v = draw.v
                vertices[#vertices + 1] = {v[i], v[i + 1], v[i + 2], v[i + 3], v[i + 4], v[i + 5], v[i + 6], v[i + 7]}
            end
            local mesh = love.graphics.newMesh(vertices, "triangles", "static")
            local image
            if draw.tex and draw.tex > 0 then
                image = images[draw.tex]
                if not image then
                    image = LoadImage(folder .. "/texture" .. draw.tex .. ".png")
                    images[draw.tex] = image
                end
                mesh:setTexture(image)
            end
            draws[#draws + 1] = {mesh = mesh, image = image, blend = draw.blend, alphamode = draw.alphamode,
                                 filter = draw.nearest and "nearest" or "linear"}
        end
    end
end

local function DrawList()
    for _, draw in ipairs(draws) do
        if draw.clear then
            love.graphics.clear(draw.clear[1], draw.clear[2], draw.clear[3], draw.clear[4])
        else
            love.graphics.setBlendMode(draw.blend, draw.alphamode)
            if draw.image then
                draw.image:setFilter(draw.filter, draw.filter)
            end
            love.graphics.draw(draw.mesh)
        end
    end
end

-- Love's loop without its clear before every frame: the game clears nothing.
function love.run()
    love.load(love.arg.parseGameArguments(arg), arg)
    love.timer.step()
    return function()
        love.event.pump()
        for name in love.event.poll() do
            if name == "quit" then
                return 0
            end
        end
        local now = love.timer.getTime()
        if frames == 10 then
            -- The first frames upload the textures: counted from here.
            started, cpuStarted, mainStarted = now, os.clock(), MainThreadSeconds()
        end
        love.graphics.origin()
        DrawList()
        love.graphics.present()
        frames = frames + 1
        if started and now - started >= seconds then
            local counted = frames - 11
            local cpu, main = os.clock() - cpuStarted, MainThreadSeconds() - mainStarted
            print(string.format("%s: %d frames, process CPU %.2f ms/frame, main thread %.2f ms/frame, real %.2f ms/frame",
                                folder, counted, 1000 * cpu / counted, 1000 * main / counted,
                                1000 * (now - started) / counted))
            return 0
        end
        if fps > 0 then
            local rest = 1 / fps - (love.timer.getTime() - now)
            if rest > 0 then
                love.timer.sleep(rest)
            end
        end
    end
end
