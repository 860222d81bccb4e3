
        do   -- test hook presence in debug info
          assert(not debug.gethook())
          local count = 0
          local function f ()
            assert(debug.getinfo(1).namewhat == "hook")
            local sndline = string.match(debug.traceback(), "\n(.-)\n")
            assert(string.find(sndline, "hook"))
            count = count + 1
          end
          debug.sethook(f, "l")
          local a = 0
          _ENV.a = a
          a = 1
          debug.sethook()
          assert(count == 4)
        end

        a = {}; L = nil
        local glob = 1
        local oldglob = glob
        debug.sethook(function (e,l)
          -- collectgarbage()   -- force GC during a hook
          local f, m, c = debug.gethook()
          assert(m == 'crl' and c == 0)
          if e == "line" then
            if glob ~= oldglob then
              L = l-1   -- get the first line where "glob" has changed
              oldglob = glob
            end
          elseif e == "call" then
              local f = debug.getinfo(2, "f").func
              a[f] = 1
          else assert(e == "return")
          end
        end, "crl")


        function f(a,b)
          -- collectgarbage()
          local _, x = debug.getlocal(1, 1)
          local _, y = debug.getlocal(1, 2)
          assert(x == a and y == b)
          assert(debug.setlocal(2, 3, "pera") == "AA".."AA")
          assert(debug.setlocal(2, 4, "maçã") == "B")
          x = debug.getinfo(2)
          assert(x.func == g and x.what == "Lua" and x.name == 'g' and x.nups == 1)
          glob = glob+1
          assert(debug.getinfo(1, "l").currentline == L+1)
          assert(debug.getinfo(1, "l").currentline == L+2)
        end

        function foo()
          glob = glob+1
          assert(debug.getinfo(1, "l").currentline == L+1)
        end; foo()  -- set L
        -- check line counting inside strings and empty lines

        _ = 'alo\
        alo' .. [[

        ]]
        --[[
        ]]
        assert(debug.getinfo(1, "l").currentline == L+11)  -- check count of lines


        function g(...)
          local arg = {...}
          do local a,b,c; a=math.sin(40); end
          local feijao
          local AAAA,B = "xuxu", "mamão"
          f(AAAA,B)
          assert(AAAA == "pera" and B == "maçã")
          do
             local B = 13
             local x,y = debug.getlocal(1,5)
             assert(x == 'B' and y == 13)
          end
        end

        g()

        assert(a[f] and a[g] and a[assert] and a[debug.getlocal] and not a[print])
    