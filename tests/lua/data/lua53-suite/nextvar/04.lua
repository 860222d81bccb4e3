
    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        assert(type(ipairs{}) == 'function' and ipairs{} == ipairs{})
    