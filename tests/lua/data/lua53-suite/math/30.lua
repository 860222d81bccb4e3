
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
          checkerror("value expected", math.max)
          checkerror("value expected", math.min)
          assert(eqT(math.max(3), 3))
          assert(eqT(math.max(3, 5, 9, 1), 9))
          assert(math.max(maxint, 10e60) == 10e60)
          assert(eqT(math.max(minint, minint + 1), minint + 1))
          assert(eqT(math.min(3), 3))
          assert(eqT(math.min(3, 5, 9, 1), 1))
          assert(math.min(3.2, 5.9, -9.2, 1.1) == -9.2)
          assert(math.min(1.9, 1.7, 1.72) == 1.7)
          assert(math.min(-10e60, minint) == -10e60)
          assert(eqT(math.min(maxint, maxint - 1), maxint - 1))
          assert(eqT(math.min(maxint - 2, maxint, maxint - 1), maxint - 2))
        end
    