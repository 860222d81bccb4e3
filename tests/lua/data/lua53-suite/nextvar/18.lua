
    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        local tab = {10, 20, 30}
        local mt = {}
        local u = T.newuserdata(0)
        checkerror("table expected", table.insert, u, 40)
        checkerror("table expected", table.remove, u)
        debug.setmetatable(u, mt)
        checkerror("table expected", table.insert, u, 40)
        checkerror("table expected", table.remove, u)
        mt.__index = tab
        checkerror("table expected", table.insert, u, 40)
        checkerror("table expected", table.remove, u)
        mt.__newindex = tab
        checkerror("table expected", table.insert, u, 40)
        checkerror("table expected", table.remove, u)
        mt.__len = function () return #tab end
        table.insert(u, 40)
        assert(#u == 4 and #tab == 4 and u[4] == 40 and tab[4] == 40)
        assert(table.remove(u) == 40)
        table.insert(u, 1, 50)
        assert(#u == 4 and #tab == 4 and u[4] == 30 and tab[1] == 50)

        mt.__newindex = nil
        mt.__len = nil
        local tab2 = {}
        local u2 = T.newuserdata(0)
        debug.setmetatable(u2, {__newindex = function (_, k, v) tab2[k] = v end})
        table.move(u, 1, 4, 1, u2)
        assert(#tab2 == 4 and tab2[1] == tab[1] and tab2[4] == tab[4])
    