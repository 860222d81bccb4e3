
        a = {}
        a[true] = 20
        a[false] = 10
        assert(a[1<2] == 20 and a[1>2] == 10)

        function f(a) return a end

        local a = {}
        for i=3000,-3000,-1 do a[i + 0.0] = i; end
        a[10e30] = "alo"; a[true] = 10; a[false] = 20
        assert(a[10e30] == 'alo' and a[not 1] == 20 and a[10<20] == 10)
        for i=3000,-3000,-1 do assert(a[i] == i); end
        a[print] = assert
        a[f] = print
        a[a] = a
        assert(a[a][a][a][a][print] == assert)
        a[print](a[a[f]] == a[print])
        assert(not pcall(function () local a = {}; a[nil] = 10 end))
        assert(not pcall(function () local a = {[nil] = 10} end))
        assert(a[nil] == nil)
        a = nil

        a = {10,9,8,7,6,5,4,3,2; [-3]='a', [f]=print, a='a', b='ab'}
        a, a.x, a.y = a, a[-3]
        assert(a[1]==10 and a[-3]==a.a and a[f]==print and a.x=='a' and not a.y)
        a[1], f(a)[2], b, c = {['alo']=assert}, 10, a[1], a[f], 6, 10, 23, f(a), 2
        a[1].alo(a[2]==10 and b==10 and c==print)

        -- compute maximum integer where all bits fit in a float
        local maxint = math.maxinteger

        while maxint - 1.0 == maxint - 0.0 do   -- trim (if needed) to fit in a float
          maxint = maxint // 2
        end

        maxintF = maxint + 0.0   -- float version

        assert(math.type(maxintF) == "float" and maxintF >= 2.0^14)

        -- floats and integers must index the same places
        a[maxintF] = 10; a[maxintF - 1.0] = 11;
        a[-maxintF] = 12; a[-maxintF + 1.0] = 13;

        assert(a[maxint] == 10 and a[maxint - 1] == 11 and
               a[-maxint] == 12 and a[-maxint + 1] == 13)

        a[maxint] = 20
        a[-maxint] = 22

        assert(a[maxintF] == 20 and a[maxintF - 1.0] == 11 and
               a[-maxintF] == 22 and a[-maxintF + 1.0] == 13)
    