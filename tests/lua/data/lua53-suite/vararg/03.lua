
        f = load[[ return {...} ]]
        x = f(2,3)
        assert(x[1] == 2 and x[2] == 3 and x[3] == nil)


        f = load[[
          local x = {...}
          for i=1,select('#', ...) do assert(x[i] == select(i, ...)) end
          assert(x[select('#', ...)+1] == nil)
          return true
        ]]

        assert(f("a", "b", nil, {}, assert))
        assert(f())

        a = {select(3, table.unpack{10,20,30,40})}
        assert(#a == 2 and a[1] == 30 and a[2] == 40)
        a = {select(1)}
        assert(next(a) == nil)
        a = {select(-1, 3, 5, 7)}
        assert(a[1] == 7 and a[2] == nil)
        a = {select(-2, 3, 5, 7)}
        assert(a[1] == 5 and a[2] == 7 and a[3] == nil)
        pcall(select, 10000)
        pcall(select, -10000)
    