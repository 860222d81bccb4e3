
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

        local maxClevel = 200    -- LUAI_MAXCCALLS (in llimits.h)

        local function testrep (init, rep, close, repc)
          local s = init .. string.rep(rep, maxClevel - 10) .. close ..
                       string.rep(repc, maxClevel - 10)
          assert(load(s))   -- 190 levels is OK
          s = init .. string.rep(rep, maxClevel + 1)
          checkmessage(s, "too many JS levels")
        end

        testrep("local a; a", ",a", "= 1", ",1")    -- multiple assignment
        testrep("local a; a=", "{", "0", "}")
        testrep("local a; a=", "(", "2", ")")
        testrep("local a; ", "a(", "2", ")")
        testrep("", "do ", "", " end")
        testrep("", "while a do ", "", " end")
        testrep("local a; ", "if a then else ", "", " end")
        testrep("", "function foo () ", "", " end")
        testrep("local a; a=", "a..", "a", "")
        testrep("local a; a=", "a^", "a", "")

        checkmessage("a = f(x" .. string.rep(",x", 260) .. ")", "too many registers")
    