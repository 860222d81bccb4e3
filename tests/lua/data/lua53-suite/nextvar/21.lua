
    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        a = 0; for i="10","1","-2" do a=a+1 end; assert(a==5)
    