
        do
          local function f (c)
                  assert(not coroutine.isyieldable())
                  return c .. c
                end

          local co = coroutine.wrap(function (c)
                       assert(coroutine.isyieldable())
                       local s = string.gsub("a", ".", f)
                       return s
                     end)
          assert(co() == "aa")
        end
    