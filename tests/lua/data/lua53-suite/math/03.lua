
    local minint = math.mininteger
    local maxint = math.maxinteger

    local intbits = math.floor(math.log(maxint, 2) + 0.5) + 1
    --assert((1 << intbits) == 0)

    local floatbits = 24
    do
      local p = 2.0^floatbits
      while p < p + 1.0 do
        p = p * 2.0
        floatbits = floatbits + 1
      end
    end

    local function isNaN (x)
      return (x ~= x)
    end

    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

    local msgf2i = "number.* has no integer representation"

    function eq (a,b,limit)
      if not limit then
        if floatbits >= 50 then limit = 1E-11
        else limit = 1E-5
        end
      end
      -- a == b needed for +inf/-inf
      return a == b or math.abs(a-b) <= limit
    end

    -- equality with types
    function eqT (a,b)
      return a == b and math.type(a) == math.type(b)
    end

    local function checkcompt (msg, code)
      checkerror(msg, assert(load(code)))
    end

        assert(0e12 == 0 and .0 == 0 and 0. == 0 and .2e2 == 20 and 2.E-1 == 0.2)

        do
          local a,b,c = "2", " 3e0 ", " 10  "
          assert(a+b == 5 and -b == -3 and b+"2" == 5 and "10"-c == 0)
          assert(type(a) == 'string' and type(b) == 'string' and type(c) == 'string')
          assert(a == "2" and b == " 3e0 " and c == " 10  " and -c == -"  10 ")
          assert(c%a == 0 and a^b == 08)
          a = 0
          assert(a == -a and 0 == -0)
        end

        do
          local x = -1
          local mz = 0/x   -- minus zero
          t = {[0] = 10, 20, 30, 40, 50}
          assert(t[mz] == t[0] and t[-0] == t[0])
        end

        do   -- tests for 'modf'
          local a,b = math.modf(3.5)
          assert(a == 3.0 and b == 0.5)
          a,b = math.modf(-2.5)
          assert(a == -2.0 and b == -0.5)
          a,b = math.modf(-3e23)
          assert(a == -3e23 and b == 0.0)
          a,b = math.modf(3e35)
          assert(a == 3e35 and b == 0.0)
          a,b = math.modf(-1/0)   -- -inf
          assert(a == -1/0 and b == 0.0)
          a,b = math.modf(1/0)   -- inf
          assert(a == 1/0 and b == 0.0)
          a,b = math.modf(0/0)   -- NaN
          assert(isNaN(a) and isNaN(b))
          a,b = math.modf(3)  -- integer argument
          assert(eqT(a, 3) and eqT(b, 0.0))
          a,b = math.modf(minint)
          assert(eqT(a, minint) and eqT(b, 0.0))
        end
    