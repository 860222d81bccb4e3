
    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        checkerror("invalid key", next, {10,20}, 3)
    