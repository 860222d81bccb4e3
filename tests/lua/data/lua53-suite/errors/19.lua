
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

        a = {}; setmetatable(a, {__index = string})
        checkmessage("a:sub()", "bad self")
        checkmessage("string.sub('a', {})", "#2")
        checkmessage("('a'):sub{}", "#1")

        checkmessage("table.sort({1,2,3}, table.sort)", "'table.sort'")
        checkmessage("string.gsub('s', 's', setmetatable)", "'setmetatable'")
    