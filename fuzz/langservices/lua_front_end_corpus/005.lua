
    local function dostring (x) return assert(load(x), "")() end

        dostring("x \v\f = \t\r 'a\0a' \v\f\f")
        assert(x == 'a\0a' and string.len(x) == 3)
    