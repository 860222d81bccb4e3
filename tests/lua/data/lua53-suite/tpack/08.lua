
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

        checkerror("out of limits", pack, "i0", 0)
        checkerror("out of limits", pack, "i" .. NB + 1, 0)
        checkerror("out of limits", pack, "!" .. NB + 1, 0)
        checkerror("%(17%) out of limits %[1,16%]", pack, "Xi" .. NB + 1)
        checkerror("invalid format option 'r'", pack, "i3r", 0)
        checkerror("16%-byte integer", unpack, "i16", string.rep('\3', 16))
        checkerror("not power of 2", pack, "!4i3", 0);
        checkerror("missing size", pack, "c", "")
        checkerror("variable%-length format", packsize, "s")
        checkerror("variable%-length format", packsize, "z")
    