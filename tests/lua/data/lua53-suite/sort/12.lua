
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

        A = {"álo", "\0first :-)", "alo", "then this one", "45", "and a new"}
        table.sort(A)
        check(A)

        table.sort(A, function (x, y)
                  load(string.format("A[%q] = ''", x), "")()
                  -- collectgarbage()
                  return x<y
                end)


        tt = {__lt = function (a,b) return a.val < b.val end}
        a = {}
        for i=1,10 do  a[i] = {val=math.random(100)}; setmetatable(a[i], tt); end
        table.sort(a)
        check(a, tt.__lt)
        check(a)
    