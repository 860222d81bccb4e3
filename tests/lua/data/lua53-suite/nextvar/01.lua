
    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        local a = {}

        -- make sure table has lots of space in hash part
        for i=1,100 do a[i.."+"] = true end
        for i=1,100 do a[i.."+"] = nil end
        -- fill hash part with numeric indices testing size operator
        for i=1,100 do
          a[i] = true
          assert(#a == i)
        end
    