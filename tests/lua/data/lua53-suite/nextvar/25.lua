
    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        a = {n=10}
        setmetatable(a, { __index = function (t,k)
                             if k <= t.n then return k * 10 end
                          end})
        i = 0
        for k,v in ipairs(a) do
          i = i + 1
          assert(k == i and v == i * 10)
        end
        assert(i == a.n)
    