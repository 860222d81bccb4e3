
        do
          local nup = 200    -- maximum number of local variables
          local prog = {"local a1"}
          for i = 2, nup do prog[#prog + 1] = ", a" .. i end
          prog[#prog + 1] = " = 1"
          for i = 2, nup do prog[#prog + 1] = ", " .. i end
          local sum = 1
          prog[#prog + 1] = "; return function () return a1"
          for i = 2, nup do prog[#prog + 1] = " + a" .. i; sum = sum + i end
          prog[#prog + 1] = " end"
          prog = table.concat(prog)
          local f = assert(load(prog))()
          assert(f() == sum)

          f = load(string.dump(f))   -- main chunk now has many upvalues
          local a = 10
          local h = function () return a end
          for i = 1, nup do
            debug.upvaluejoin(f, i, h, 1)
          end
          assert(f() == 10 * nup)
        end
    