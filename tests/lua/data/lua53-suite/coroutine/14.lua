
        a = function(a) coroutine.wrap(a)(a) end
        assert(not pcall(a, a))
        a = nil
   