
    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        -- testing table sizes

        local function log2 (x) return math.log(x, 2) end

        local function mp2 (n)   -- minimum power of 2 >= n
          local mp = 2^math.ceil(log2(n))
          assert(n == 0 or (mp/2 < n and n <= mp))
          return mp
        end

        local function fb (n)
          local r, nn = T.int2fb(n)
          assert(r < 256)
          return nn
        end

        -- test fb function
        for a = 1, 10000 do   -- all numbers up to 10^4
          local n = fb(a)
          assert(a <= n and n <= a*1.125)
        end
        local a = 1024   -- plus a few up to 2 ^30
        local lim = 2^30
        while a < lim do
          local n = fb(a)
          assert(a <= n and n <= a*1.125)
          a = math.ceil(a*1.3)
        end


        local function check (t, na, nh)
          local a, h = T.querytab(t)
          if a ~= na or h ~= nh then
            print(na, nh, a, h)
            assert(nil)
          end
        end


        -- testing C library sizes
        do
          local s = 0
          for _ in pairs(math) do s = s + 1 end
          check(math, 0, mp2(s))
        end


        -- testing constructor sizes
        local lim = 40
        local s = 'return {'
        for i=1,lim do
          s = s..i..','
          local s = s
          for k=0,lim do
            local t = load(s..'}', '')()
            assert(#t == i)
            check(t, fb(i), mp2(k))
            s = string.format('%sa%d=%d,', s, k, k)
          end
        end


        -- tests with unknown number of elements
        local a = {}
        for i=1,lim do a[i] = i end   -- build auxiliary table
        for k=0,lim do
          local a = {table.unpack(a,1,k)}
          assert(#a == k)
          check(a, k, 0)
          a = {1,2,3,table.unpack(a,1,k)}
          check(a, k+3, 0)
          assert(#a == k + 3)
        end


        -- testing tables dynamically built
        local lim = 130
        local a = {}; a[2] = 1; check(a, 0, 1)
        a = {}; a[0] = 1; check(a, 0, 1); a[2] = 1; check(a, 0, 2)
        a = {}; a[0] = 1; a[1] = 1; check(a, 1, 1)
        a = {}
        for i = 1,lim do
          a[i] = 1
          assert(#a == i)
          check(a, mp2(i), 0)
        end

        a = {}
        for i = 1,lim do
          a['a'..i] = 1
          assert(#a == 0)
          check(a, 0, mp2(i))
        end

        a = {}
        for i=1,16 do a[i] = i end
        check(a, 16, 0)
        do
          for i=1,11 do a[i] = nil end
          for i=30,50 do a[i] = nil end   -- force a rehash (?)
          check(a, 0, 8)   -- only 5 elements in the table
          a[10] = 1
          for i=30,50 do a[i] = nil end   -- force a rehash (?)
          check(a, 0, 8)   -- only 6 elements in the table
          for i=1,14 do a[i] = nil end
          for i=18,50 do a[i] = nil end   -- force a rehash (?)
          check(a, 0, 4)   -- only 2 elements ([15] and [16])
        end

        -- reverse filling
        for i=1,lim do
          local a = {}
          for i=i,1,-1 do a[i] = i end   -- fill in reverse
          check(a, mp2(i), 0)
        end

        -- size tests for vararg
        lim = 35
        function foo (n, ...)
          local arg = {...}
          check(arg, n, 0)
          assert(select('#', ...) == n)
          arg[n+1] = true
          check(arg, mp2(n+1), 0)
          arg.x = true
          check(arg, mp2(n+1), 1)
        end
        local a = {}
        for i=1,lim do a[i] = true; foo(i, table.unpack(a)) end
    