
    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        assert(#{} == 0)
        assert(#{nil} == 0)
        assert(#{nil, nil} == 0)
        assert(#{nil, nil, nil} == 0)
        assert(#{nil, nil, nil, nil} == 0)
    