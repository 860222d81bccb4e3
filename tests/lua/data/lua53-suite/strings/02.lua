
    local maxi, mini = math.maxinteger, math.mininteger

    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        assert('alo' < 'alo1')
        assert('' < 'a')
        assert('alo\0alo' < 'alo\0b')
        assert('alo\0alo\0\0' > 'alo\0alo\0')
        assert('alo' < 'alo\0')
        assert('alo\0' > 'alo')
        assert('\0' < '\1')
        assert('\0\0' < '\0\1')
        assert('\1\0a\0a' <= '\1\0a\0a')
        assert(not ('\1\0a\0b' <= '\1\0a\0a'))
        assert('\0\0\0' < '\0\0\0\0')
        assert(not('\0\0\0\0' < '\0\0\0'))
        assert('\0\0\0' <= '\0\0\0\0')
        assert(not('\0\0\0\0' <= '\0\0\0'))
        assert('\0\0\0' <= '\0\0\0')
        assert('\0\0\0' >= '\0\0\0')
        assert(not ('\0\0b' < '\0\0a\0'))
    