
        local function f (x)
          if x then
            assert(debug.getinfo(1, "S").what == "Lua")
            assert(debug.getinfo(1, "t").istailcall == true)
            local tail = debug.getinfo(2)
            assert(tail.func == g1 and tail.istailcall == true)
            assert(debug.getinfo(3, "S").what == "main")
          end
        end

        function g(x) return f(x) end

        function g1(x) g(x) end

        local function h (x) local f=g1; return f(x) end

        h(true)

        local b = {}
        debug.sethook(function (e) table.insert(b, e) end, "cr")
        h(false)
        debug.sethook()
        local res = {"return",   -- first return (from sethook)
          "call", "tail call", "call", "tail call",
          "return", "return",
          "call",    -- last call (to sethook)
        }
        for i = 1, #res do assert(res[i] == table.remove(b, 1)) end

        b = 0
        debug.sethook(function (e)
                        if e == "tail call" then
                          b = b + 1
                          assert(debug.getinfo(2, "t").istailcall == true)
                        else
                          assert(debug.getinfo(2, "t").istailcall == false)
                        end
                      end, "c")
        h(false)
        debug.sethook()
        assert(b == 2)   -- two tail calls

        lim = _soft and 3000 or 30000
        local function foo (x)
          if x==0 then
            assert(debug.getinfo(2).what == "main")
            local info = debug.getinfo(1)
            assert(info.istailcall == true and info.func == foo)
          else return foo(x-1)
          end
        end

        foo(lim)
    