
        do
          local A = coroutine.running()
          local B = coroutine.create(function() return coroutine.resume(A) end)
          local st, res = coroutine.resume(B)
          assert(st == true and res == false)

          A = coroutine.wrap(function() return pcall(A, 1) end)
          st, res = A()
          assert(not st and string.find(res, "non%-suspended"))
        end
   