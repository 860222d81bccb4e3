
    local maxi, mini = math.maxinteger, math.mininteger

    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        assert(string.format("\0%s\0", "\0\0\1") == "\0\0\0\1\0")
        checkerror("contains zeros", string.format, "%10s", "\0")
    