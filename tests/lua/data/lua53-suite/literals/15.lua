
    local function dostring (x) return assert(load(x), "")() end

        assert(not load"a = 'non-ending string")
        assert(not load"a = 'non-ending string\n'")
        assert(not load"a = '\\345'")
        assert(not load"a = [=x]")
    