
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
          local x = pack("i4i4i4i4", 1, 2, 3, 4)
          for pos = 1, 16, 4 do
            local i, p = unpack("i4", x, pos)
            assert(i == pos//4 + 1 and p == pos + 4)
          end

          -- with alignment
          for pos = 0, 12 do    -- will always round position to power of 2
            local i, p = unpack("!4 i4", x, pos + 1)
            assert(i == (pos + 3)//4 + 1 and p == i*4 + 1)
          end

          -- negative indices
          local i, p = unpack("!4 i4", x, -4)
          assert(i == 4 and p == 17)
          local i, p = unpack("!4 i4", x, -7)
          assert(i == 4 and p == 17)
          local i, p = unpack("!4 i4", x, -#x)
          assert(i == 1 and p == 5)

          -- limits
          for i = 1, #x + 1 do
            assert(unpack("c0", x, i) == "")
          end
          checkerror("out of string", unpack, "c0", x, 0)
          checkerror("out of string", unpack, "c0", x, #x + 2)
          checkerror("out of string", unpack, "c0", x, -(#x + 1))

        end
    