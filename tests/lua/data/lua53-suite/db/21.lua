
        local function checktraceback (co, p, level)
          local tb = debug.traceback(co, nil, level)
          local i = 0
          for l in string.gmatch(tb, "[^\n]+\n?") do
            assert(i == 0 or string.find(l, p[i]))
            i = i+1
          end
          assert(p[i] == nil)
        end

        function f(i) if i==0 then error(i) else coroutine.yield(); f(i-1) end end

        co = coroutine.create(function (x) f(x) end)
        a, b = coroutine.resume(co, 3)
        t = {"'coroutine.yield'", "'f'", "in function <"}
        while coroutine.status(co) == "suspended" do
          checktraceback(co, t)
          a, b = coroutine.resume(co)
          table.insert(t, 2, "'f'")   -- one more recursive call to 'f'
        end
        t[1] = "'error'"
        checktraceback(co, t)
    