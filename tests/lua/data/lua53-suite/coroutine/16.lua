
        _X = coroutine.wrap(function ()
              local a = 10
              local x = function () a = a+1 end
              coroutine.yield()
            end)

        _X()
   