
        do
          local function f()
            assert(debug.getinfo(1).name == "for iterator")
          end

          for i in f do end
        end
    