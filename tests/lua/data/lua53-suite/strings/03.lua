
    local maxi, mini = math.maxinteger, math.mininteger

    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        assert(string.find("123456789", "345") == 3)
        a,b = string.find("123456789", "345")
        assert(string.sub("123456789", a, b) == "345")
        assert(string.find("1234567890123456789", "345", 3) == 3)
        assert(string.find("1234567890123456789", "345", 4) == 13)
        assert(string.find("1234567890123456789", "346", 4) == nil)
        assert(string.find("1234567890123456789", ".45", -9) == 13)
        assert(string.find("abcdefg", "\0", 5, 1) == nil)
        assert(string.find("", "") == 1)
        assert(string.find("", "", 1) == 1)
        assert(not string.find("", "", 2))
        assert(string.find('', 'aaa', 1) == nil)
        assert(('alo(.)alo'):find('(.)', 1, 1) == 4)
    