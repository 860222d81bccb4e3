
    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        a = {}
        for i=0,50 do a[2^i] = true end
        assert(a[#a])
    