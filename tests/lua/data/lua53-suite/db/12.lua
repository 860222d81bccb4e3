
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

        do
          local function foo (a, b)
            do local x,y,z end
            local c, d = 10, 20
            return
          end

          local function aux ()
            if debug.getinfo(2).name == "foo" then
              foo = nil   -- to signal that it found 'foo'
              local tab = {a = 100, b = 200, c = 10, d = 20}
              for n, v in pairs(collectlocals(2)) do
                assert(tab[n] == v)
                tab[n] = nil
              end
              assert(next(tab) == nil)    -- 'tab' must be empty
            end
          end

          debug.sethook(aux, "r"); foo(100, 200); debug.sethook()
          assert(foo == nil)
        end
    