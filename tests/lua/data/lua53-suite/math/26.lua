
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

        assert(math.ult(3, 4))
        assert(not math.ult(4, 4))
        assert(math.ult(-2, -1))
        assert(math.ult(2, -1))
        assert(not math.ult(-2, -2))
        assert(math.ult(maxint, minint))
        assert(not math.ult(minint, maxint))


        assert(eq(math.sin(-9.8)^2 + math.cos(-9.8)^2, 1))
        assert(eq(math.tan(math.pi/4), 1))
        assert(eq(math.sin(math.pi/2), 1) and eq(math.cos(math.pi/2), 0))
        assert(eq(math.atan(1), math.pi/4) and eq(math.acos(0), math.pi/2) and
               eq(math.asin(1), math.pi/2))
        assert(eq(math.deg(math.pi/2), 90) and eq(math.rad(90), math.pi/2))
        assert(math.abs(-10.43) == 10.43)
        assert(eqT(math.abs(minint), minint))
        assert(eqT(math.abs(maxint), maxint))
        assert(eqT(math.abs(-maxint), maxint))
        assert(eq(math.atan(1,0), math.pi/2))
        assert(math.fmod(10,3) == 1)
        assert(eq(math.sqrt(10)^2, 10))
        assert(eq(math.log(2, 10), math.log(2)/math.log(10)))
        assert(eq(math.log(2, 2), 1))
        assert(eq(math.log(9, 3), 2))
        assert(eq(math.exp(0), 1))
        assert(eq(math.sin(10), math.sin(10%(2*math.pi))))


        assert(tonumber(' 1.3e-2 ') == 1.3e-2)
        assert(tonumber(' -1.00000000000001 ') == -1.00000000000001)
    