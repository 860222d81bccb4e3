
        for i = 0, 255 do
          local s = string.char(i)
          assert(not string.find(s, "[a-zA-Z_]") == not load(s .. "=1", ""))
          assert(not string.find(s, "[a-zA-Z_0-9]") ==
                 not load("a" .. s .. "1 = 1", ""))
        end
    