
    local maxi, mini = math.maxinteger, math.mininteger

    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        do
          local function matchhexa (n)
            local s = string.format("%a", n)
            -- result matches ISO C requirements
            assert(string.find(s, "^%-?0x[1-9a-f]%.?[0-9a-f]*p[-+]?%d+$"))
            assert(tonumber(s) == n)  -- and has full precision
            s = string.format("%A", n)
            assert(string.find(s, "^%-?0X[1-9A-F]%.?[0-9A-F]*P[-+]?%d+$"))
            assert(tonumber(s) == n)
          end
          for _, n in ipairs{0.1, -0.1, 1/3, -1/3, 1e30, -1e30,
                             -45/247, 1, -1, 2, -2, 3e-20, -3e-20} do
            matchhexa(n)
          end

          assert(string.find(string.format("%A", 0.0), "^0X0%.?0?P%+?0$"))
          assert(string.find(string.format("%a", -0.0), "^%-0x0%.?0?p%+?0$"))

          if not _port then   -- test inf, -inf, NaN, and -0.0
            assert(string.find(string.format("%a", 1/0), "^inf"))
            assert(string.find(string.format("%A", -1/0), "^%-INF"))
            assert(string.find(string.format("%a", 0/0), "^%-?nan"))
            assert(string.find(string.format("%a", -0.0), "^%-0x0"))
          end

          if not pcall(string.format, "%.3a", 0) then
            -- (Message or print)("\n >>> modifiers for format '%a' not available <<<\n")
          else
            assert(string.find(string.format("%+.2A", 12), "^%+0X%x%.%x0P%+?%d$"))
            assert(string.find(string.format("%.4A", -12), "^%-0X%x%.%x000P%+?%d$"))
          end
        end
    