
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

        assert(0x10 == 16 and 0xfff == 2^12 - 1 and 0XFB == 251)
        assert(0x0p12 == 0 and 0x.0p-3 == 0)
        assert(0xFFFFFFFF == (1 << 32) - 1)
        assert(tonumber('+0x2') == 2)
        assert(tonumber('-0xaA') == -170)
        assert(tonumber('-0xffFFFfff') == -(1 << 32) + 1)

        -- possible confusion with decimal exponent
        assert(0E+1 == 0 and 0xE+1 == 15 and 0xe-1 == 13)
    