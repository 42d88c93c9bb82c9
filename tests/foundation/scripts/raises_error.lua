local function fail()
    error("boom")
end
fail()
return "not reached"
