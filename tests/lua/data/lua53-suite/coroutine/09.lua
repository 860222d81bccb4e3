
        function foo ()
          assert(debug.getinfo(1).currentline == debug.getinfo(foo).linedefined + 1)
          assert(debug.getinfo(2).currentline == debug.getinfo(goo).linedefined)
          coroutine.yield(3)
          error(foo)
        end

        function goo() foo() end
        x = coroutine.wrap(goo)
        assert(x() == 3)
        local a,b = pcall(x)
        assert(not a and b == foo)

        x = coroutine.create(goo)
        a,b = coroutine.resume(x)
        assert(a and b == 3)
        a,b = coroutine.resume(x)
        assert(not a and b == foo and coroutine.status(x) == "dead")
        a,b = coroutine.resume(x)
        assert(not a and string.find(b, "dead") and coroutine.status(x) == "dead")
    