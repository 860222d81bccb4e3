
    local maxi, mini = math.maxinteger, math.mininteger

    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        assert(string.byte("a") == 97)
        assert(string.byte("\xe4") > 127)
        assert(string.byte(string.char(255)) == 255)
        assert(string.byte(string.char(0)) == 0)
        assert(string.byte("\0") == 0)
        assert(string.byte("\0\0alo\0x", -1) == string.byte('x'))
        assert(string.byte("ba", 2) == 97)
        assert(string.byte("\n\n", 2, -1) == 10)
        assert(string.byte("\n\n", 2, 2) == 10)
        assert(string.byte("") == nil)
        assert(string.byte("hi", -3) == nil)
        assert(string.byte("hi", 3) == nil)
        assert(string.byte("hi", 9, 10) == nil)
        assert(string.byte("hi", 2, 1) == nil)
        assert(string.char() == "")
        assert(string.char(0, 255, 0) == "\0\255\0")
        assert(string.char(0, string.byte("\xe4"), 0) == "\0\xe4\0")
        assert(string.char(string.byte("\xe4l\0óu", 1, -1)) == "\xe4l\0óu")
        assert(string.char(string.byte("\xe4l\0óu", 1, 0)) == "")
        assert(string.char(string.byte("\xe4l\0óu", -10, 100)) == "\xe4l\0óu")

        assert(string.upper("ab\0c") == "AB\0C")
        assert(string.lower("\0ABCc%$") == "\0abcc%$")
        assert(string.rep('teste', 0) == '')
        assert(string.rep('tés\00tê', 2) == 'tés\0têtés\000tê')
        assert(string.rep('', 10) == '')

        if string.packsize("i") == 4 then
          -- result length would be 2^31 (int overflow)
          checkerror("too large", string.rep, 'aa', (1 << 30))
          checkerror("too large", string.rep, 'a', (1 << 30), ',')
        end
    