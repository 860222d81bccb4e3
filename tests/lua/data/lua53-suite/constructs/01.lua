
    local function checkload (s, msg)
      assert(string.find(select(2, load(s)), msg))
    end

        do ;;; end
        ; do ; a = 3; assert(a == 3) end;
        ;
    