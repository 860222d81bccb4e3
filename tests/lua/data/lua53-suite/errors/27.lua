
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

        do
          -- non string messages
          local t = {}
          local res, msg = pcall(function () error(t) end)
          assert(not res and msg == t)

          res, msg = pcall(function () error(nil) end)
          assert(not res and msg == nil)

          local function f() error{msg='x'} end
          res, msg = xpcall(f, function (r) return {msg=r.msg..'y'} end)
          assert(msg.msg == 'xy')

          -- 'assert' with extra arguments
          res, msg = pcall(assert, false, "X", t)
          assert(not res and msg == "X")

          -- 'assert' with no message
          res, msg = pcall(function () assert(false) end)
          local line = string.match(msg, "%w+%.lua:(%d+): assertion failed!$")
          assert(tonumber(line) == debug.getinfo(1, "l").currentline - 2)

          -- 'assert' with non-string messages
          res, msg = pcall(assert, false, t)
          assert(not res and msg == t)

          res, msg = pcall(assert, nil, nil)
          assert(not res and msg == nil)

          -- 'assert' without arguments
          res, msg = pcall(assert)
          assert(not res and string.find(msg, "value expected"))
        end
    