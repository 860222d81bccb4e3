
    local maxi, mini = math.maxinteger, math.mininteger

    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        local function check (fmt, msg)
          checkerror(msg, string.format, fmt, 10)
        end

        local aux = string.rep('0', 600)
        check("%100.3d", "too long")
        check("%1"..aux..".3d", "too long")
        check("%1.100d", "too long")
        check("%10.1"..aux.."004d", "too long")
        check("%t", "invalid option")
        check("%"..aux.."d", "repeated flags")
        check("%d %d", "no value")


        assert(load("return 1\n--comment without ending EOL")() == 1)
    