
        local main, ismain = coroutine.running()
        assert(type(main) == "thread" and ismain)
        assert(not coroutine.resume(main))
        assert(not coroutine.isyieldable())
        assert(not pcall(coroutine.yield))
    