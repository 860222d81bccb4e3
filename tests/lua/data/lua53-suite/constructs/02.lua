
    local function checkload (s, msg)
      assert(string.find(select(2, load(s)), msg))
    end

        if false then a = 3 // 0; a = 0 % 0 end
    