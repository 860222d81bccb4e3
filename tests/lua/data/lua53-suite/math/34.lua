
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
          local function aux (p, lim)   -- test random for small intervals
            local x1, x2
            if #p == 1 then x1 = 1; x2 = p[1]
            else x1 = p[1]; x2 = p[2]
            end
            local mark = {}; local count = 0   -- to check that all values appeared
            for i = 0, lim or 2000 do
              local t = math.random(table.unpack(p))
              assert(x1 <= t and t <= x2)
              if not mark[t] then  -- new value
                mark[t] = true
                count = count + 1
              end
              if count == x2 - x1 + 1 then   -- all values appeared; OK
                goto ok
              end
            end
            -- loop ended without satisfing condition
            assert(false)
           ::ok::
          end

          aux({-10,0})
          aux({6})
          aux({-10, 10})
          aux({minint, minint})
          aux({maxint, maxint})
          aux({minint, minint + 9})
          aux({maxint - 3, maxint})
        end
    