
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

        assert(unpack(">j", pack(">j", math.maxinteger)) == math.maxinteger)
        assert(unpack("<j", pack("<j", math.mininteger)) == math.mininteger)
        assert(unpack("<J", pack("<j", -1)) == -1)   -- maximum unsigned integer

        if little then
          assert(pack("f", 24) == pack("<f", 24))
        else
          assert(pack("f", 24) == pack(">f", 24))
        end
    