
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

        checkerror("wrong number of arguments", table.insert, {}, 2, 3, 4)

        local x,y,z,a,n
        a = {}; lim = _soft and 200 or 2000
        for i=1, lim do a[i]=i end
        assert(select(lim, unpack(a)) == lim and select('#', unpack(a)) == lim)
        x = unpack(a)
        assert(x == 1)
        x = {unpack(a)}
        assert(#x == lim and x[1] == 1 and x[lim] == lim)
        x = {unpack(a, lim-2)}
        assert(#x == 3 and x[1] == lim-2 and x[3] == lim)
        x = {unpack(a, 10, 6)}
        assert(next(x) == nil)   -- no elements
        x = {unpack(a, 11, 10)}
        assert(next(x) == nil)   -- no elements
        x,y = unpack(a, 10, 10)
        assert(x == 10 and y == nil)
        x,y,z = unpack(a, 10, 11)
        assert(x == 10 and y == 11 and z == nil)
        a,x = unpack{1}
        assert(a==1 and x==nil)
        a,x = unpack({1,2}, 1, 1)
        assert(a==1 and x==nil)
    