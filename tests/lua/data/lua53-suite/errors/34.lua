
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

        local lim = 127
        local  s = "local function fooA ()\n  local "
        for j = 1,lim do
          s = s.."a"..j..", "
        end
        s = s.."b,c\n"
        s = s.."local function fooB ()\n  local "
        for j = 1,lim do
          s = s.."b"..j..", "
        end
        s = s.."b\n"
        s = s.."function fooC () return b+c"
        local c = 1+2
        for j = 1,lim do
          s = s.."+a"..j.."+b"..j
          c = c + 2
        end
        s = s.."\nend  end end"
        local a,b = load(s)
        assert(c > 255 and string.find(b, "too many upvalues") and
               string.find(b, "line 5"))
    