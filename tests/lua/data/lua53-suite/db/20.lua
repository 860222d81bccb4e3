
        co = coroutine.create(function (x)
          local a, b = coroutine.yield(x)
          assert(a == 100 and b == nil)
          return x
        end)
        a, b = coroutine.resume(co, 10)
        assert(a and b == 10)
        a, b = debug.getlocal(co, 1, 1)
        assert(a == "x" and b == 10)
        assert(not debug.getlocal(co, 1, 5))
        assert(debug.setlocal(co, 1, 1, 30) == "x")
        assert(not debug.setlocal(co, 1, 5, 40))
        a, b = coroutine.resume(co, 100)
        assert(a and b == 30)
    