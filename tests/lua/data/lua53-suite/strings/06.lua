
    local maxi, mini = math.maxinteger, math.mininteger

    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        assert(string.rep('teste', 0, 'xuxu') == '')
        assert(string.rep('teste', 1, 'xuxu') == 'teste')
        assert(string.rep('\1\0\1', 2, '\0\0') == '\1\0\1\0\0\1\0\1')
        assert(string.rep('', 10, '.') == string.rep('.', 9))
        assert(not pcall(string.rep, "aa", maxi // 2 + 10))
        assert(not pcall(string.rep, "", maxi // 2 + 10, "aa"))

        assert(string.reverse"" == "")
        assert(string.reverse"\0\1\2\3" == "\3\2\1\0")
        assert(string.reverse"\0001234" == "4321\0")

        for i=0,30 do assert(string.len(string.rep('a', i)) == i) end
    