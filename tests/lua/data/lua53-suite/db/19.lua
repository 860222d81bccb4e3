
        local function checktraceback (co, p, level)
          local tb = debug.traceback(co, nil, level)
          local i = 0
          for l in string.gmatch(tb, "[^\n]+\n?") do
            assert(i == 0 or string.find(l, p[i]))
            i = i+1
          end
          assert(p[i] == nil)
        end


        local function f (n)
          if n > 0 then f(n-1)
          else coroutine.yield() end
        end

        local co = coroutine.create(f)
        coroutine.resume(co, 3)
        checktraceback(co, {"yield", "db.lua", "db.lua", "db.lua", "db.lua"})
        checktraceback(co, {"db.lua", "db.lua", "db.lua", "db.lua"}, 1)
        checktraceback(co, {"db.lua", "db.lua", "db.lua"}, 2)
        checktraceback(co, {"db.lua"}, 4)
        checktraceback(co, {}, 40)


        co = coroutine.create(function (x)
               local a = 1
               coroutine.yield(debug.getinfo(1, "l"))
               coroutine.yield(debug.getinfo(1, "l").currentline)
               return a
             end)

        local tr = {}
        local foo = function (e, l) if l then table.insert(tr, l) end end
        debug.sethook(co, foo, "lcr")

        local _, l = coroutine.resume(co, 10)
        local x = debug.getinfo(co, 1, "lfLS")
        assert(x.currentline == l.currentline and x.activelines[x.currentline])
        assert(type(x.func) == "function")
        for i=x.linedefined + 1, x.lastlinedefined do
          assert(x.activelines[i])
          x.activelines[i] = nil
        end
        assert(next(x.activelines) == nil)   -- no 'extra' elements
        assert(not debug.getinfo(co, 2))
        local a,b = debug.getlocal(co, 1, 1)
        assert(a == "x" and b == 10)
        a,b = debug.getlocal(co, 1, 2)
        assert(a == "a" and b == 1)
        debug.setlocal(co, 1, 2, "hi")
        assert(debug.gethook(co) == foo)
        assert(#tr == 2 and
               tr[1] == l.currentline-1 and tr[2] == l.currentline)

        a,b,c = pcall(coroutine.resume, co)
        assert(a and b and c == l.currentline+1)
        checktraceback(co, {"yield", "in function <"})

        a,b = coroutine.resume(co)
        assert(a and b == "hi")
        assert(#tr == 4 and tr[4] == l.currentline+2)
        assert(debug.gethook(co) == foo)
        assert(not debug.gethook())
        checktraceback(co, {})
    