
    local unpack = table.unpack

    local maxI = math.maxinteger
    local minI = math.mininteger


    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

    function timesort (a, n, func, msg, pre)
      local x = os.clock()
      table.sort(a, func)
      x = (os.clock() - x) * 1000
      pre = pre or ""
      -- print(string.format("%ssorting %d %s elements in %.2f msec.", pre, n, msg, x))
      check(a, func)
    end

    limit = 50000
    if _soft then limit = 5000 end

        do
          -- for very long moves, just check initial accesses and interrupt
          -- move with an error
          local function checkmove (f, e, t, x, y)
            local pos1, pos2
            local a = setmetatable({}, {
                        __index = function (_,k) pos1 = k end,
                        __newindex = function (_,k) pos2 = k; error() end, })
            local st, msg = pcall(table.move, a, f, e, t)
            assert(not st and not msg and pos1 == x and pos2 == y)
          end
          checkmove(1, maxI, 0, 1, 0)
          checkmove(0, maxI - 1, 1, maxI - 1, maxI)
          checkmove(minI, -2, -5, -2, maxI - 6)
          checkmove(minI + 1, -1, -2, -1, maxI - 3)
          checkmove(minI, -2, 0, minI, 0)  -- non overlapping
          checkmove(minI + 1, -1, 1, minI + 1, 1)  -- non overlapping
        end

        checkerror("too many", table.move, {}, 0, maxI, 1)
        checkerror("too many", table.move, {}, -1, maxI - 1, 1)
        checkerror("too many", table.move, {}, minI, -1, 1)
        checkerror("too many", table.move, {}, minI, maxI, 1)
        checkerror("wrap around", table.move, {}, 1, maxI, 2)
        checkerror("wrap around", table.move, {}, 1, 2, maxI)
        checkerror("wrap around", table.move, {}, minI, -2, 2)
    