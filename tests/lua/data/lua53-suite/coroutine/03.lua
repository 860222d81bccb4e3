
        local function eqtab (t1, t2)
          assert(#t1 == #t2)
          for i = 1, #t1 do
            local v = t1[i]
            assert(t2[i] == v)
          end
        end

        _G.x = nil   -- declare x
        function foo (a, ...)
          local x, y = coroutine.running()
          assert(x == f and y == false)
          -- next call should not corrupt coroutine (but must fail,
          -- as it attempts to resume the running coroutine)
          assert(coroutine.resume(f) == false)
          assert(coroutine.status(f) == "running")
          local arg = {...}
          assert(coroutine.isyieldable())
          for i=1,#arg do
            _G.x = {coroutine.yield(table.unpack(arg[i]))}
          end
          return table.unpack(a)
        end

        f = coroutine.create(foo)
        assert(type(f) == "thread" and coroutine.status(f) == "suspended")
        assert(string.find(tostring(f), "thread"))
        local s,a,b,c,d
        s,a,b,c,d = coroutine.resume(f, {1,2,3}, {}, {1}, {'a', 'b', 'c'})
        assert(s and a == nil and coroutine.status(f) == "suspended")
        s,a,b,c,d = coroutine.resume(f)
        eqtab(_G.x, {})
        assert(s and a == 1 and b == nil)
        s,a,b,c,d = coroutine.resume(f, 1, 2, 3)
        eqtab(_G.x, {1, 2, 3})
        assert(s and a == 'a' and b == 'b' and c == 'c' and d == nil)
        s,a,b,c,d = coroutine.resume(f, "xuxu")
        eqtab(_G.x, {"xuxu"})
        assert(s and a == 1 and b == 2 and c == 3 and d == nil)
        assert(coroutine.status(f) == "dead")
        s, a = coroutine.resume(f, "xuxu")
        assert(not s and string.find(a, "dead") and coroutine.status(f) == "dead")
    