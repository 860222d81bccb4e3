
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

        assert(unpack("B", pack("B", 0xff)) == 0xff)
        assert(unpack("b", pack("b", 0x7f)) == 0x7f)
        assert(unpack("b", pack("b", -0x80)) == -0x80)

        assert(unpack("H", pack("H", 0xffff)) == 0xffff)
        assert(unpack("h", pack("h", 0x7fff)) == 0x7fff)
        assert(unpack("h", pack("h", -0x8000)) == -0x8000)

        assert(unpack("L", pack("L", 0xffffffff)) == 0xffffffff)
        assert(unpack("l", pack("l", 0x7fffffff)) == 0x7fffffff)
        assert(unpack("l", pack("l", -0x80000000)) == -0x80000000)
    