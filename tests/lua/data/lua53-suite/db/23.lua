
        local a = {}
        local function f (t)
          local info = debug.getinfo(1);
          assert(info.namewhat == "metamethod")
          a.op = info.name
          return info.name
        end
        setmetatable(a, {
          __index = f; __add = f; __div = f; __mod = f; __concat = f; __pow = f;
          __mul = f; __idiv = f; __unm = f; __len = f; __sub = f;
          __shl = f; __shr = f; __bor = f; __bxor = f;
          __eq = f; __le = f; __lt = f; __unm = f; __len = f; __band = f;
          __bnot = f;
        })

        local b = setmetatable({}, getmetatable(a))

        assert(a[3] == "__index" and a^3 == "__pow" and a..a == "__concat")
        assert(a/3 == "__div" and 3%a == "__mod")
        assert(a+3 == "__add" and 3-a == "__sub" and a*3 == "__mul" and
               -a == "__unm" and #a == "__len" and a&3 == "__band")
        assert(a|3 == "__bor" and 3~a == "__bxor" and a<<3 == "__shl" and
               a>>1 == "__shr")
        assert (a==b and a.op == "__eq")
        assert (a>=b and a.op == "__le")
        assert (a>b and a.op == "__lt")
        assert(~a == "__bnot")
    