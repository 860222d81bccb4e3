
        local x; XX = 123
        local function h ()
          local y=x   -- use 'x', so that it becomes 1st upvalue
          return XX   -- global name
        end
        local d = string.dump(h)
        x = load(d, "", "b")
        assert(debug.getupvalue(x, 2) == '_ENV')
        debug.setupvalue(x, 2, _G)
        assert(x() == 123)

        assert(assert(load("return XX + ...", nil, nil, {XX = 13}))(4) == 17)
    