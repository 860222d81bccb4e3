
        local a=0
        debug.sethook(function (e) a=a+1 end, "", 1)
        a=0; for i=1,1000 do end; assert(1000 < a and a < 1012)
        debug.sethook(function (e) a=a+1 end, "", 4)
        a=0; for i=1,1000 do end; assert(250 < a and a < 255)
        local f,m,c = debug.gethook()
        assert(m == "" and c == 4)
        debug.sethook(function (e) a=a+1 end, "", 4000)
        a=0; for i=1,1000 do end; assert(a == 0)

        do
          debug.sethook(print, "", 2^24 - 1)   -- count upperbound
          local f,m,c = debug.gethook()
          assert(({debug.gethook()})[3] == 2^24 - 1)
        end

        debug.sethook()
    