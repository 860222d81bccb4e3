
    local function checkload (s, msg)
      assert(string.find(select(2, load(s)), msg))
    end

        _soft = true

        checkload("for x do", "expected")
        checkload("x:call", "expected")

        if not _soft then
          -- control structure too long
          local s = string.rep("a = a + 1\n", 2^18)
          s = "while true do " .. s .. "end"
          checkload(s, "too long")
        end
    