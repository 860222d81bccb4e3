
    local maxi, mini = math.maxinteger, math.mininteger

    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        do
          local f = string.gmatch("1 2 3 4 5", "%d+")
          assert(f() == "1")
          co = coroutine.wrap(f)
          assert(co() == "2")
        end
    