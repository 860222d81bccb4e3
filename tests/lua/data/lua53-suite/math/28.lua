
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

        do
          assert(eqT(math.floor(3.4), 3))
          assert(eqT(math.ceil(3.4), 4))
          assert(eqT(math.floor(-3.4), -4))
          assert(eqT(math.ceil(-3.4), -3))
          assert(eqT(math.floor(maxint), maxint))
          assert(eqT(math.ceil(maxint), maxint))
          assert(eqT(math.floor(minint), minint))
          assert(eqT(math.floor(minint + 0.0), minint))
          assert(eqT(math.ceil(minint), minint))
          assert(eqT(math.ceil(minint + 0.0), minint))
          assert(math.floor(1e50) == 1e50)
          assert(math.ceil(1e50) == 1e50)
          assert(math.floor(-1e50) == -1e50)
          assert(math.ceil(-1e50) == -1e50)
          for _, p in pairs{31,32,63,64} do
            assert(math.floor(2^p) == 2^p)
            assert(math.floor(2^p + 0.5) == 2^p)
            assert(math.ceil(2^p) == 2^p)
            assert(math.ceil(2^p - 0.5) == 2^p)
          end
          checkerror("number expected", math.floor, {})
          checkerror("number expected", math.ceil, print)
          assert(eqT(math.tointeger(minint), minint))
          assert(eqT(math.tointeger(minint .. ""), minint))
          assert(eqT(math.tointeger(maxint), maxint))
          assert(eqT(math.tointeger(maxint .. ""), maxint))
          assert(eqT(math.tointeger(minint + 0.0), minint))
          assert(math.tointeger(0.0 - minint) == nil)
          assert(math.tointeger(math.pi) == nil)
          assert(math.tointeger(-math.pi) == nil)
          assert(math.floor(math.huge) == math.huge)
          assert(math.ceil(math.huge) == math.huge)
          assert(math.tointeger(math.huge) == nil)
          assert(math.floor(-math.huge) == -math.huge)
          assert(math.ceil(-math.huge) == -math.huge)
          assert(math.tointeger(-math.huge) == nil)
          assert(math.tointeger("34.0") == 34)
          assert(math.tointeger("34.3") == nil)
          assert(math.tointeger({}) == nil)
          assert(math.tointeger(0/0) == nil)    -- NaN
        end
    