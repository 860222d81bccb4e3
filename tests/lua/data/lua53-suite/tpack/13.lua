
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
          local s = string.rep("abc", 1000)
          assert(pack("zB", s, 247) == s .. "\0\xF7")
          local s1, b = unpack("zB", s .. "\0\xF9")
          assert(b == 249 and s1 == s)
          s1 = pack("s", s)
          assert(unpack("s", s1) == s)

          checkerror("does not fit", pack, "s1", s)

          checkerror("contains zeros", pack, "z", "alo\0");

          for i = 2, NB do
            local s1 = pack("s" .. i, s)
            assert(unpack("s" .. i, s1) == s and #s1 == #s + i)
          end
        end

        do
          local x = pack("s", "alo")
          checkerror("too short", unpack, "s", x:sub(1, -2))
          checkerror("too short", unpack, "c5", "abcd")
          checkerror("out of limits", pack, "s100", "alo")
        end

        do
          assert(pack("c0", "") == "")
          assert(packsize("c0") == 0)
          assert(unpack("c0", "") == "")
          assert(pack("<! c3", "abc") == "abc")
          assert(packsize("<! c3") == 3)
          assert(pack(">!4 c6", "abcdef") == "abcdef")
          assert(pack("c3", "123") == "123")
          assert(pack("c0", "") == "")
          assert(pack("c8", "123456") == "123456\0\0")
          assert(pack("c88", "") == string.rep("\0", 88))
          assert(pack("c188", "ab") == "ab" .. string.rep("\0", 188 - 2))
          local a, b, c = unpack("!4 z c3", "abcdefghi\0xyz")
          assert(a == "abcdefghi" and b == "xyz" and c == 14)
          checkerror("longer than", pack, "c3", "1234")
        end
    