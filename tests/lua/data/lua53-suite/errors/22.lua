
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

        local function lineerror (s, l)
          local err,msg = pcall(load(s))
          local line = string.match(msg, ":(%d+):")
          assert((line and line+0) == l)
        end

        lineerror("local a\n for i=1,'a' do \n print(i) \n end", 2)
        lineerror("\n local a \n for k,v in 3 \n do \n print(k) \n end", 3)
        lineerror("\n\n for k,v in \n 3 \n do \n print(k) \n end", 4)
        lineerror("function a.x.y ()\na=a+1\nend", 1)

        lineerror("a = \na\n+\n{}", 3)
        lineerror("a = \n3\n+\n(\n4\n/\nprint)", 6)
        lineerror("a = \nprint\n+\n(\n4\n/\n7)", 3)

        lineerror("a\n=\n-\n\nprint\n;", 3)

        lineerror([[
        a
        (
        23)
        ]], 1)

        lineerror([[
        local a = {x = 13}
        a
        .
        x
        (
        23
        )
        ]], 2)

        lineerror([[
        local a = {x = 13}
        a
        .
        x
        (
        23 + a
        )
        ]], 6)

        local p = [[
          function g() f() end
          function f(x) error('a', X) end
        g()
        ]]
        X=3;lineerror((p), 3)
        X=0;lineerror((p), nil)
        X=1;lineerror((p), 2)
        X=2;lineerror((p), 1)
    