
    local function dostring(s) return assert(load(s))() end

    local testline = 5          -- line where 'test' is defined
    function test (s, l, p)     -- this must be line 5
      local a = 1 -- do something that's active instead of collectgarbage()
      local function f (event, line)
        assert(event == 'line')
        local l = table.remove(l, 1)
        if p then print(l, line) end
        assert(l == line, "wrong trace!!")
      end
      debug.sethook(f,"l"); load(s)(); debug.sethook()
      assert(#l == 0)
    end

        local function collectlocals (level)
          local tab = {}
          for i = 1, math.huge do
            local n, v = debug.getlocal(level + 1, i)
            if not (n and string.find(n, "^[a-zA-Z0-9_]+$")) then
               break   -- consider only real variables
            end
            tab[n] = v
          end
          return tab
        end


        X = nil
        a = {}
        function a:f (a, b, ...) local arg = {...}; local c = 13 end
        debug.sethook(function (e)
          assert(e == "call")
          dostring("XX = 12")  -- test dostring inside hooks
          -- testing errors inside hooks
          assert(not pcall(load("a='joao'+1")))
          debug.sethook(function (e, l)
            assert(debug.getinfo(2, "l").currentline == l)
            local f,m,c = debug.gethook()
            assert(e == "line")
            assert(m == 'l' and c == 0)
            debug.sethook(nil)  -- hook is called only once
            assert(not X)       -- check that
            X = collectlocals(2)
          end, "l")
        end, "c")

        a:f(1,2,3,4,5)
        assert(X.self == a and X.a == 1   and X.b == 2 and X.c == nil)
        assert(XX == 12)
        assert(debug.gethook() == nil)
    