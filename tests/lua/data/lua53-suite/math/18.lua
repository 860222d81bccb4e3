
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

        assert(tonumber("0x"..string.rep("f", 13)..".0") == 2.0^(4*13) - 1)
        assert(tonumber("0x"..string.rep("f", 150)..".0") == 2.0^(4*150) - 1)
        assert(tonumber("0x"..string.rep("f", 300)..".0") == 2.0^(4*300) - 1)
        assert(tonumber("0x"..string.rep("f", 500)..".0") == 2.0^(4*500) - 1)
        assert(tonumber('0x3.' .. string.rep('0', 1000)) == 3)
        assert(tonumber('0x' .. string.rep('0', 1000) .. 'a') == 10)
        assert(tonumber('0x0.' .. string.rep('0', 13).."1") == 2.0^(-4*14))
        assert(tonumber('0x0.' .. string.rep('0', 150).."1") == 2.0^(-4*151))
        assert(tonumber('0x0.' .. string.rep('0', 300).."1") == 2.0^(-4*301))
        assert(tonumber('0x0.' .. string.rep('0', 500).."1") == 2.0^(-4*501))

        assert(tonumber('0xe03' .. string.rep('0', 1000) .. 'p-4000') == 3587.0)
        assert(tonumber('0x.' .. string.rep('0', 1000) .. '74p4004') == 0x7.4)
    