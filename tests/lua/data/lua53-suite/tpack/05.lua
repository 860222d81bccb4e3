
    local pack = string.pack
    local packsize = string.packsize
    local unpack = string.unpack

    function checkerror (msg, f, ...)
      local status, err = pcall(f, ...)
      -- print(status, err, msg)
      assert(not status and string.find(err, msg))
    end

    local NB = 16

    local sizeshort = packsize("h")
    local sizeint = packsize("i")
    local sizelong = packsize("l")
    local sizesize_t = packsize("T")
    local sizeLI = packsize("j")
    local sizefloat = packsize("f")
    local sizedouble = packsize("d")
    local sizenumber = packsize("n")
    local little = (pack("i2", 1) == "\1\0")
    local align = packsize("!xXi16")

        for i = 1, sizeLI do
          local lstr = "\1\2\3\4\5\6\7\8\9\10\11\12\13"
          local lnum = 0x13121110090807060504030201
          local n = lnum & (~(-1 << (i * 8)))
          local s = string.sub(lstr, 1, i)
          assert(pack("<i" .. i, n) == s)
          assert(pack(">i" .. i, n) == s:reverse())
          assert(unpack(">i" .. i, s:reverse()) == n)
        end
    