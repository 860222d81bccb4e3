
    local maxi, mini = math.maxinteger, math.mininteger

    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        x = '"ílo"\n\\'
        assert(string.format('%q%s', x, x) == '"\\"ílo\\"\\\n\\\\""ílo"\n\\')
        assert(string.format('%q', "\0") == [["\0"]])
        assert(load(string.format('return %q', x))() == x)
        x = "\0\1\0023\5\0009"
        assert(load(string.format('return %q', x))() == x)
        assert(string.format("\0%c\0%c%x\0", string.byte("\xe4"), string.byte("b"), 140) ==
                      "\0\xe4\0b8c\0")
        assert(string.format('') == "")
        assert(string.format("%c",34)..string.format("%c",48)..string.format("%c",90)..string.format("%c",100) ==
               string.format("%c%c%c%c", 34, 48, 90, 100))
        assert(string.format("%s\0 is not \0%s", 'not be', 'be') == 'not be\0 is not \0be')
        assert(string.format("%%%d %010d", 10, 23) == "%10 0000000023")
        assert(tonumber(string.format("%f", 10.3)) == 10.3)
        x = string.format('"%-50s"', 'a')
        assert(#x == 52)
        assert(string.sub(x, 1, 4) == '"a  ')

        assert(string.format("-%.20s.20s", string.rep("%", 2000)) ==
                             "-"..string.rep("%", 20)..".20s")
        assert(string.format('"-%20s.20s"', string.rep("%", 2000)) ==
               string.format("%q", "-"..string.rep("%", 2000)..".20s"))
    