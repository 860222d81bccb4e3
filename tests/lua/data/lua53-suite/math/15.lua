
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
          -- no overflows
          assert(eqT(tonumber(tostring(maxint)), maxint))
          assert(eqT(tonumber(tostring(minint)), minint))

          -- add 1 to last digit as a string (it cannot be 9...)
          local function incd (n)
            local s = string.format("%d", n)
            s = string.gsub(s, "%d$", function (d)
                  assert(d ~= '9')
                  return string.char(string.byte(d) + 1)
                end)
            return s
          end

          -- 'tonumber' with overflow by 1
          assert(eqT(tonumber(incd(maxint)), maxint + 1.0))
          assert(eqT(tonumber(incd(minint)), minint - 1.0))

          -- large numbers
          assert(eqT(tonumber("1"..string.rep("0", 30)), 1e30))
          assert(eqT(tonumber("-1"..string.rep("0", 30)), -1e30))

          -- hexa format still wraps around
          assert(eqT(tonumber("0x1"..string.rep("0", 30)), 0))

          -- lexer in the limits
          assert(minint == load("return " .. minint)())
          assert(eqT(maxint, load("return " .. maxint)()))

          assert(eqT(10000000000000000000000.0, 10000000000000000000000))
          assert(eqT(-10000000000000000000000.0, -10000000000000000000000))
        end
    