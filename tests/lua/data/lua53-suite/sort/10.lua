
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

        function perm (s, n)
          n = n or #s
          if n == 1 then
            local t = {unpack(s)}
            table.sort(t)
            check(t)
          else
            for i = 1, n do
              s[i], s[n] = s[n], s[i]
              perm(s, n - 1)
              s[i], s[n] = s[n], s[i]
            end
          end
        end

        perm{}
        perm{1}
        perm{1,2}
        perm{1,2,3}
        perm{1,2,3,4}
        perm{2,2,3,4}
        perm{1,2,3,4,5}
        perm{1,2,3,3,5}
        perm{1,2,3,4,5,6}
        perm{2,2,3,3,5,6}
    