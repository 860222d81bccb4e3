
    local maxi, mini = math.maxinteger, math.mininteger

    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        do
          local function checkQ (v)
            local s = string.format("%q", v)
            local nv = load("return " .. s)()
            assert(v == nv and math.type(v) == math.type(nv))
          end
          checkQ("\0\0\1\255\u{234}")
          checkQ(math.maxinteger)
          checkQ(math.mininteger)
          checkQ(math.pi)
          checkQ(0.1)
          checkQ(true)
          checkQ(nil)
          checkQ(false)
          checkerror("no literal", string.format, "%q", {})
        end
    