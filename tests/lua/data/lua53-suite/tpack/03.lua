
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

        for i = 1, NB do
          -- small numbers with signal extension ("\xFF...")
          local s = string.rep("\xff", i)
          assert(pack("i" .. i, -1) == s)
          assert(packsize("i" .. i) == #s)
          assert(unpack("i" .. i, s) == -1)

          -- small unsigned number ("\0...\xAA")
          s = "\xAA" .. string.rep("\0", i - 1)
          assert(pack("<I" .. i, 0xAA) == s)
          assert(unpack("<I" .. i, s) == 0xAA)
          assert(pack(">I" .. i, 0xAA) == s:reverse())
          assert(unpack(">I" .. i, s:reverse()) == 0xAA)
        end
    