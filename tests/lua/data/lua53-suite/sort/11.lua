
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

        function check (a, f)
          f = f or function (x,y) return x<y end;
          for n = #a, 2, -1 do
            assert(not f(a[n], a[n-1]))
          end
        end

        a = {}
        for i=1,limit do
          a[i] = math.random()
        end

        x = os.clock(); i=0
        table.sort(a, function(x,y) i=i+1; return y<x end)
        x = (os.clock() - x) * 1000
        -- print(string.format("Invert-sorting other %d elements in %.2f msec., with %i comparisons",
        --       limit, x, i))
        check(a, function(x,y) return y<x end)

        table.sort{}  -- empty array

        for i=1,limit do a[i] = false end
        timesort(a, limit,  function(x,y) return nil end, "equal")

        for i,v in pairs(a) do assert(v == false) end
    