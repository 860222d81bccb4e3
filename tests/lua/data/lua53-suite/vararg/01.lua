
        function f(a, ...)
          local arg = {n = select('#', ...), ...}
          for i=1,arg.n do assert(a[i]==arg[i]) end
          return arg.n
        end

        function c12 (...)
          assert(arg == _G.arg)    -- no local 'arg'
          local x = {...}; x.n = #x
          local res = (x.n==2 and x[1] == 1 and x[2] == 2)
          if res then res = 55 end
          return res, 2
        end

        function vararg (...) return {n = select('#', ...), ...} end

        local call = function (f, args) return f(table.unpack(args, 1, args.n)) end

        assert(f() == 0)
        assert(f({1,2,3}, 1, 2, 3) == 3)
        assert(f({"alo", nil, 45, f, nil}, "alo", nil, 45, f, nil) == 5)

        assert(c12(1,2)==55)
        a,b = assert(call(c12, {1,2}))
        assert(a == 55 and b == 2)
        a = call(c12, {1,2;n=2})
        assert(a == 55 and b == 2)
        a = call(c12, {1,2;n=1})
        assert(not a)
        assert(c12(1,2,3) == false)
        local a = vararg(call(next, {_G,nil;n=2}))
        local b,c = next(_G)
        assert(a[1] == b and a[2] == c and a.n == 2)
        a = vararg(call(call, {c12, {1,2}}))
        assert(a.n == 2 and a[1] == 55 and a[2] == 2)
        a = call(function()end, {'+'})
        assert(a == nil)

        local t = {1, 10}
        function t:f (...) local arg = {...}; return self[...]+#arg end
        assert(t:f(1,4) == 3 and t:f(2) == 11)

        lim = 20
        local i, a = 1, {}
        while i <= lim do a[i] = i+0.3; i=i+1 end

        function f(a, b, c, d, ...)
          local more = {...}
          assert(a == 1.3 and more[1] == 5.3 and
                 more[lim-4] == lim+0.3 and not more[lim-3])
        end

        function g(a,b,c)
          assert(a == 1.3 and b == 2.3 and c == 3.3)
        end

        call(f, a)
        call(g, a)

        a = {}
        i = 1
        while i <= lim do a[i] = i; i=i+1 end
        assert(call(math.max, a) == lim)
    