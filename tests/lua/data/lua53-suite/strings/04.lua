
    local maxi, mini = math.maxinteger, math.mininteger

    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        assert(string.len("") == 0)
        assert(string.len("\0\0\0") == 3)
        assert(string.len("1234567890") == 10)

        assert(#"" == 0)
        assert(#"\0\0\0" == 3)
        assert(#"1234567890" == 10)
    