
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

        for i = 1, sizeLI - 1 do
          local umax = (1 << (i * 8)) - 1
          local max = umax >> 1
          local min = ~max
          checkerror("overflow", pack, "<I" .. i, -1)
          checkerror("overflow", pack, "<I" .. i, min)
          checkerror("overflow", pack, ">I" .. i, umax + 1)

          checkerror("overflow", pack, ">i" .. i, umax)
          checkerror("overflow", pack, ">i" .. i, max + 1)
          checkerror("overflow", pack, "<i" .. i, min - 1)

          assert(unpack(">i" .. i, pack(">i" .. i, max)) == max)
          assert(unpack("<i" .. i, pack("<i" .. i, min)) == min)
          assert(unpack(">I" .. i, pack(">I" .. i, umax)) == umax)
        end
    