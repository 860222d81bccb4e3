
        function read1 (x)
          local i = 0
          return function ()
            i=i+1
            return string.sub(x, i, i)
          end
        end

        x = [[
          return function (x)
            return function (y)
             return function (z)
               return x+y+z
             end
           end
          end
        ]]

        a = assert(load(read1(x)))
        assert(a()(2)(3)(10) == 15)
    