
        co = load[[
          local A = function ()
            return x
          end
          return
        ]]

        local a = 0
        -- 'A' should be visible to debugger only after its complete definition
        debug.sethook(function (e, l)
          if l == 3 then a = a + 1; assert(debug.getlocal(2, 1) == "(*temporary)")
          elseif l == 4 then a = a + 1; assert(debug.getlocal(2, 1) == "A")
          end
        end, "l")
        co()  -- run local function definition
        debug.sethook()  -- turn off hook
        assert(a == 2)   -- ensure all two lines where hooked
    