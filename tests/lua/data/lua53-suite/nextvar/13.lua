
    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        assert(#{} == 0)
        assert(#{[-1] = 2} == 0)
        assert(#{1,2,3,nil,nil} == 3)
        for i=0,40 do
          local a = {}
          for j=1,i do a[j]=j end
          assert(#a == i)
        end
    