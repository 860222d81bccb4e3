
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

        assert(1 <= sizeshort and sizeshort <= sizeint and sizeint <= sizelong and
               sizefloat <= sizedouble)

        -- print("platform:")
        -- print(string.format(
        --   "\tshort %d, int %d, long %d, size_t %d, float %d, double %d,\n\z
        --    \tlua Integer %d, lua Number %d",
        --    sizeshort, sizeint, sizelong, sizesize_t, sizefloat, sizedouble,
        --    sizeLI, sizenumber))
        -- print("\t" .. (little and "little" or "big") .. " endian")
        -- print("\talignment: " .. align)
    