
    local function dostring (x) return assert(load(x), "")() end

        local s = "a string with \r and \n and \r\n and \n\r"
        local c = string.format("return %q", s)
        assert(assert(load(c))() == s)
    