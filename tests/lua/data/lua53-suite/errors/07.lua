
    -- avoid problems with 'strict' module (which may generate other error messages)
    local mt = getmetatable(_G) or {}
    local oldmm = mt.__index
    mt.__index = nil

    local function checkerr (msg, f, ...)
      local st, err = pcall(f, ...)
      assert(not st and string.find(err, msg))
    end


    local function doit (s)
      local f, msg = load(s)
      if f == nil then return msg end
      local cond, msg = pcall(f)
      return (not cond) and msg
    end


    local function checkmessage (prog, msg)
      local m = doit(prog)
      assert(string.find(m, msg, 1, true))
    end

    local function checksyntax (prog, extra, token, line)
      local msg = doit(prog)
      if not string.find(token, "^<%a") and not string.find(token, "^char%(")
        then token = "'"..token.."'" end
      token = string.gsub(token, "(%p)", "%%%1")
      local pt = string.format([[^%%[string ".*"%%]:%d: .- near %s$]],
                               line, token)
      assert(string.find(msg, pt))
      assert(string.find(msg, msg, 1, true))
    end

        checkmessage("local a = 2.0^100; x = a << 2", "local a")
        checkmessage("local a = 1 >> 2.0^100", "has no integer representation")
        checkmessage("local a = '10' << 2.0^100", "has no integer representation")
        checkmessage("local a = 2.0^100 & 1", "has no integer representation")
        checkmessage("local a = 2.0^100 & '1'", "has no integer representation")
        checkmessage("local a = 2.0 | 1e40", "has no integer representation")
        checkmessage("local a = 2e100 ~ 1", "has no integer representation")
        checkmessage("string.sub('a', 2.0^100)", "has no integer representation")
        checkmessage("string.rep('a', 3.3)", "has no integer representation")
        checkmessage("return 6e40 & 7", "has no integer representation")
        checkmessage("return 34 << 7e30", "has no integer representation")
        checkmessage("return ~-3e40", "has no integer representation")
        checkmessage("return ~-3.009", "has no integer representation")
        checkmessage("return 3.009 & 1", "has no integer representation")
        checkmessage("return 34 >> {}", "table value")
        checkmessage("a = 24 // 0", "divide by zero")
        checkmessage("a = 1 % 0", "'n%0'")
    