
    local maxi, mini = math.maxinteger, math.mininteger

    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        do
          local i = 1
          local j = 10000
          while i + 1 < j do   -- binary search for maximum finite float
            local m = (i + j) // 2
            if 10^m < math.huge then i = m else j = m end
          end
          assert(10^i < math.huge and 10^j == math.huge)
          local s = string.format('%.20f', -(10^i)) -- TODO: %.99f not possible with sprintf.js
          -- assert(string.len(s) >= i + 101)
          assert(tonumber(s) == -(10^i))
        end
    