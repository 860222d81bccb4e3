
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
          local lnum = 0x13121110090807060504030201
          local s = pack("<j", lnum)
          assert(unpack("<j", s) == lnum)
          assert(unpack("<i" .. sizeLI + 1, s .. "\0") == lnum)
          assert(unpack("<i" .. sizeLI + 1, s .. "\0") == lnum)

          for i = sizeLI + 1, NB do
            local s = pack("<j", -lnum)
            assert(unpack("<j", s) == -lnum)
            -- strings with (correct) extra bytes
            assert(unpack("<i" .. i, s .. ("\xFF"):rep(i - sizeLI)) == -lnum)
            assert(unpack(">i" .. i, ("\xFF"):rep(i - sizeLI) .. s:reverse()) == -lnum)
            assert(unpack("<I" .. i, s .. ("\0"):rep(i - sizeLI)) == -lnum)

            -- overflows
            checkerror("does not fit", unpack, "<I" .. i, ("\x00"):rep(i - 1) .. "\1")
            checkerror("does not fit", unpack, ">i" .. i, "\1" .. ("\x00"):rep(i - 1))
          end
        end
    