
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

        checkmessage("a = {} + 1", "arithmetic")
        checkmessage("a = {} | 1", "bitwise operation")
        checkmessage("a = {} < 1", "attempt to compare")
        checkmessage("a = {} <= 1", "attempt to compare")

        checkmessage("a=1; bbbb=2; a=math.sin(3)+bbbb(3)", "global 'bbbb'")
        checkmessage("a={}; do local a=1 end a:bbbb(3)", "method 'bbbb'")
        checkmessage("local a={}; a.bbbb(3)", "field 'bbbb'")
        assert(not string.find(doit"a={13}; local bbbb=1; a[bbbb](3)", "'bbbb'"))
        checkmessage("a={13}; local bbbb=1; a[bbbb](3)", "number")
        checkmessage("a=(1)..{}", "a table value")

        checkmessage("a = #print", "length of a function value")
        checkmessage("a = #3", "length of a number value")

        aaa = nil
        checkmessage("aaa.bbb:ddd(9)", "global 'aaa'")
        checkmessage("local aaa={bbb=1}; aaa.bbb:ddd(9)", "field 'bbb'")
        checkmessage("local aaa={bbb={}}; aaa.bbb:ddd(9)", "method 'ddd'")
        checkmessage("local a,b,c; (function () a = b+1 end)()", "upvalue 'b'")
        assert(not doit"local aaa={bbb={ddd=next}}; aaa.bbb:ddd(nil)")
    