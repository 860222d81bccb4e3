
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

        checkmessage("a=1; local a,bbbb=2,3; a = math.sin(1) and bbbb(3)",
               "local 'bbbb'")
        checkmessage("a=1; local a,bbbb=2,3; a = bbbb(1) or a(3)", "local 'bbbb'")
        checkmessage("local a,b,c,f = 1,1,1; f((a and b) or c)", "local 'f'")
        checkmessage("local a,b,c = 1,1,1; ((a and b) or c)()", "call a number value")
        assert(not string.find(doit"aaa={}; x=(aaa or aaa)+(aaa and aaa)", "'aaa'"))
        assert(not string.find(doit"aaa={}; (aaa or aaa)()", "'aaa'"))

        checkmessage("print(print < 10)", "function with number")
        checkmessage("print(print < print)", "two function values")
        checkmessage("print('10' < 10)", "string with number")
        checkmessage("print(10 < '23')", "number with string")
    