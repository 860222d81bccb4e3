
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
          local function aux(p1, p2)       -- test random for large intervals
            local max = minint
            local min = maxint
            local n = 200
            local mark = {}; local count = 0   -- to count how many different values
            for _ = 1, n do
              local t = math.random(p1, p2)
              max = math.max(max, t)
              min = math.min(min, t)
              if not mark[t] then  -- new value
                mark[t] = true
                count = count + 1
              end
            end
            -- at least 80% of values are different
            assert(count >= n * 0.8)
            -- min and max not too far from formal min and max
            local diff = (p2 - p1) // 8
            assert(min < p1 + diff and max > p2 - diff)
          end
          aux(0, maxint)
          aux(1, maxint)
          aux(minint, -1)
          aux(minint // 2, maxint // 2)
        end

        for i=1,100 do
          assert(math.random(maxint) > 0)
          assert(math.random(minint, -1) < 0)
        end

        assert(not pcall(math.random, 1, 2, 3))    -- too many arguments
    