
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

        do
          local u = 0xf0
          for i = 1, sizeLI - 1 do
            assert(unpack("<i"..i, "\xf0"..("\xff"):rep(i - 1)) == -16)
            assert(unpack(">I"..i, "\xf0"..("\xff"):rep(i - 1)) == u)
            u = u * 256 + 0xff
          end
        end
    