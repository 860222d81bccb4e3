
        assert(not pcall(coroutine.resume, 0))
        assert(not pcall(coroutine.status, 0))
    