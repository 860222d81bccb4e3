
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
          local x = pack("<b h b f d f n i", 1, 2, 3, 4, 5, 6, 7, 8)
          assert(#x == packsize("<b h b f d f n i"))
          local a, b, c, d, e, f, g, h = unpack("<b h b f d f n i", x)
          assert(a == 1 and b == 2 and c == 3 and d == 4 and e == 5 and f == 6 and
                 g == 7 and h == 8)
        end
    