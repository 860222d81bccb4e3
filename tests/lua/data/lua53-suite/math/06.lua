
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

        for _, i in pairs{-16, -15, -3, -2, -1, 0, 1, 2, 3, 15} do
          for _, j in pairs{-16, -15, -3, -2, -1, 1, 2, 3, 15} do
            for _, ti in pairs{0, 0.0} do     -- try 'i' as integer and as float
              for _, tj in pairs{0, 0.0} do   -- try 'j' as integer and as float
                local x = i + ti
                local y = j + tj
                  assert(i//j == math.floor(i/j))
              end
            end
          end
        end

        assert(1//0.0 == 1/0)
        assert(-1 // 0.0 == -1/0)
        assert(eqT(3.5 // 1.5, 2.0))
        assert(eqT(3.5 // -1.5, -3.0))

        assert(maxint // maxint == 1)
        assert(maxint // 1 == maxint)
        assert((maxint - 1) // maxint == 0)
        assert(maxint // (maxint - 1) == 1)
        assert(minint // minint == 1)
        assert(minint // minint == 1)
        assert((minint + 1) // minint == 0)
        assert(minint // (minint + 1) == 1)
        assert(minint // 1 == minint)

        assert(minint // -1 == -minint)
        assert(minint // -2 == 2^(intbits - 2))
        assert(maxint // -1 == -maxint)
    