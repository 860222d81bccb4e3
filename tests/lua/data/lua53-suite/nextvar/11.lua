
    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        a = {}
        for i=0,10000 do
          if math.fmod(i,10) ~= 0 then
            a['x'..i] = i
          end
        end

        n = {n=0}
        for i,v in pairs(a) do
          n.n = n.n+1
          assert(i and v and a[i] == v)
        end
        assert(n.n == 9000)
        a = nil
    