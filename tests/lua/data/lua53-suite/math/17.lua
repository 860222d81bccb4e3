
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

        assert(tonumber("0") == 0)
        assert(tonumber("") == nil)
        assert(tonumber("  ") == nil)
        assert(tonumber("-") == nil)
        assert(tonumber("  -0x ") == nil)
        assert(tonumber{} == nil)
        assert(tonumber'+0.01' == 1/100 and tonumber'+.01' == 0.01 and
               tonumber'.01' == 0.01    and tonumber'-1.' == -1 and
               tonumber'+1.' == 1)
        assert(tonumber'+ 0.01' == nil and tonumber'+.e1' == nil and
               tonumber'1e' == nil     and tonumber'1.0e+' == nil and
               tonumber'.' == nil)
        assert(tonumber('-012') == -010-2)
        assert(tonumber('-1.2e2') == - - -120)

        assert(tonumber("0xffffffffffff") == (1 << (4*12)) - 1)
        assert(tonumber("0x"..string.rep("f", (intbits//4))) == -1)
        assert(tonumber("-0x"..string.rep("f", (intbits//4))) == 1)

        -- testing 'tonumber' with base
        assert(tonumber('  001010  ', 2) == 10)
        assert(tonumber('  001010  ', 10) == 001010)
        assert(tonumber('  -1010  ', 2) == -10)
        assert(tonumber('10', 36) == 36)
        assert(tonumber('  -10  ', 36) == -36)
        assert(tonumber('  +1Z  ', 36) == 36 + 35)
        assert(tonumber('  -1z  ', 36) == -36 + -35)
        assert(tonumber('-fFfa', 16) == -(10+(16*(15+(16*(15+(16*15)))))))
        assert(tonumber(string.rep('1', (intbits - 2)), 2) + 1 == 2^(intbits - 2))
        assert(tonumber('ffffFFFF', 16)+1 == (1 << 32))
        assert(tonumber('0ffffFFFF', 16)+1 == (1 << 32))
        assert(tonumber('-0ffffffFFFF', 16) - 1 == -(1 << 40))
        for i = 2,36 do
          local i2 = i * i
          local i10 = i2 * i2 * i2 * i2 * i2      -- i^10
          assert(tonumber('\t10000000000\t', i) == i10)
        end
    