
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

          checkerror("table expected", table.move, 1, 2, 3, 4)

          local function eqT (a, b)
            for k, v in pairs(a) do assert(b[k] == v) end
            for k, v in pairs(b) do assert(a[k] == v) end
          end

          local a = table.move({10,20,30}, 1, 3, 2)  -- move forward
          eqT(a, {10,10,20,30})

          -- move forward with overlap of 1
          a = table.move({10, 20, 30}, 1, 3, 3)
          eqT(a, {10, 20, 10, 20, 30})

          -- moving to the same table (not being explicit about it)
          a = {10, 20, 30, 40}
          table.move(a, 1, 4, 2, a)
          eqT(a, {10, 10, 20, 30, 40})

          a = table.move({10,20,30}, 2, 3, 1)   -- move backward
          eqT(a, {20,30,30})

          a = {}   -- move to new table
          assert(table.move({10,20,30}, 1, 3, 1, a) == a)
          eqT(a, {10,20,30})

          a = {}
          assert(table.move({10,20,30}, 1, 0, 3, a) == a)  -- empty move (no move)
          eqT(a, {})

          a = table.move({10,20,30}, 1, 10, 1)   -- move to the same place
          eqT(a, {10,20,30})

          -- moving on the fringes
          a = table.move({[maxI - 2] = 1, [maxI - 1] = 2, [maxI] = 3},
                         maxI - 2, maxI, -10, {})
          eqT(a, {[-10] = 1, [-9] = 2, [-8] = 3})

          a = table.move({[minI] = 1, [minI + 1] = 2, [minI + 2] = 3},
                         minI, minI + 2, -10, {})
          eqT(a, {[-10] = 1, [-9] = 2, [-8] = 3})

          a = table.move({45}, 1, 1, maxI)
          eqT(a, {45, [maxI] = 45})

          a = table.move({[maxI] = 100}, maxI, maxI, minI)
          eqT(a, {[minI] = 100, [maxI] = 100})

          a = table.move({[minI] = 100}, minI, minI, maxI)
          eqT(a, {[minI] = 100, [maxI] = 100})

          a = setmetatable({}, {
                __index = function (_,k) return k * 10 end,
                __newindex = error})
          local b = table.move(a, 1, 10, 3, {})
          eqT(a, {})
          eqT(b, {nil,nil,10,20,30,40,50,60,70,80,90,100})

          b = setmetatable({""}, {
                __index = error,
                __newindex = function (t,k,v)
                  t[1] = string.format("%s(%d,%d)", t[1], k, v)
              end})
          table.move(a, 10, 13, 3, b)
          assert(b[1] == "(3,100)(4,110)(5,120)(6,130)")
          local stat, msg = pcall(table.move, b, 10, 13, 3, b)
          assert(not stat and msg == b)
        end
    