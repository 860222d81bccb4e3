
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

        checkerror("invalid format", packsize, "c1" .. string.rep("0", 40))

        if packsize("i") == 4 then
          -- result would be 2^31  (2^3 repetitions of 2^28 strings)
          local s = string.rep("c268435456", 2^3)
          checkerror("too large", packsize, s)
          -- one less is OK
          s = string.rep("c268435456", 2^3 - 1) .. "c268435455"
          assert(packsize(s) == 0x7fffffff)
        end
    