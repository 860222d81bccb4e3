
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

        assert(tonumber('  0x2.5  ') == 0x25/16)
        assert(tonumber('  -0x2.5  ') == -0x25/16)
        assert(tonumber('  +0x0.51p+8  ') == 0x51)
        assert(0x.FfffFFFF == 1 - '0x.00000001')
        assert('0xA.a' + 0 == 10 + 10/16)
        assert(0xa.aP4 == 0XAA)
        assert(0x4P-2 == 1)
        assert(0x1.1 == '0x1.' + '+0x.1')
        assert(0Xabcdef.0 == 0x.ABCDEFp+24)


        assert(1.1 == 1.+.1)
        assert(100.0 == 1E2 and .01 == 1e-2)
        assert(1111111111 - 1111111110 == 1000.00e-03)
        assert(1.1 == '1.'+'.1')
        assert(tonumber'1111111111' - tonumber'1111111110' ==
               tonumber"  +0.001e+3 \n\t")

        assert(0.1e-30 > 0.9E-31 and 0.9E30 < 0.1e31)

        assert(0.123456 > 0.123455)

        assert(tonumber('+1.23E18') == 1.23*10.0^18)
    