
        local function foo () return debug.getlocal(1, -1) end
        assert(not foo(10))
    