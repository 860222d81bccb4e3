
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

        idsize = 60 - 1
        local function checksize (source)
          -- syntax error
          local _, msg = load("x", source)
          msg = string.match(msg, "^([^:]*):")   -- get source (1st part before ':')
          assert(msg:len() <= idsize)
        end

        for i = 60 - 10, 60 + 10 do   -- check border cases around 60
          checksize("@" .. string.rep("x", i))   -- file names
          checksize(string.rep("x", i - 10))     -- string sources
          checksize("=" .. string.rep("x", i))   -- exact sources
        end

    