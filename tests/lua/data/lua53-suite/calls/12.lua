
        local a, b = 20, 30
        x = load(string.dump(function (x)
          if x == "set" then a = 10+b; b = b+1 else
          return a
          end
        end), "", "b", nil)
        assert(x() == nil)
        assert(debug.setupvalue(x, 1, "hi") == "a")
        assert(x() == "hi")
        assert(debug.setupvalue(x, 2, 13) == "b")
        assert(not debug.setupvalue(x, 3, 10))   -- only 2 upvalues
        x("set")
        assert(x() == 23)
        x("set")
        assert(x() == 24)
    