
    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        checkerror("bad argument", pairs)
        checkerror("bad argument", ipairs)
    