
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

        for _, n in ipairs{0, -1.1, 1.9, 1/0, -1/0, 1e20, -1e20, 0.1, 2000.7} do
            assert(unpack("n", pack("n", n)) == n)
            assert(unpack("<n", pack("<n", n)) == n)
            assert(unpack(">n", pack(">n", n)) == n)
            assert(pack("<f", n) == pack(">f", n):reverse())
            assert(pack(">d", n) == pack("<d", n):reverse())
        end

        -- for non-native precisions, test only with "round" numbers
        for _, n in ipairs{0, -1.5, 1/0, -1/0, 1e10, -1e9, 0.5, 2000.25} do
          assert(unpack("<f", pack("<f", n)) == n)
          assert(unpack(">f", pack(">f", n)) == n)
          assert(unpack("<d", pack("<d", n)) == n)
          assert(unpack(">d", pack(">d", n)) == n)
        end
    