
        do
          local mt1 = {
            __le = function (a,b)
              coroutine.yield(10)
              return
                (type(a) == "table" and a.x or a) <= (type(b) == "table" and b.x or b)
            end,
            __lt = function (a,b)
              coroutine.yield(10)
              return
                (type(a) == "table" and a.x or a) < (type(b) == "table" and b.x or b)
            end,
          }
          local mt2 = { __lt = mt1.__lt }   -- no __le

          local function run (f)
            local co = coroutine.wrap(f)
            local res
            repeat
              res = co()
            until res ~= 10
            return res
          end

          local function test ()
            local a1 = setmetatable({x=1}, mt1)
            local a2 = setmetatable({x=2}, mt2)
            assert(a1 < a2)
            assert(a1 <= a2)
            assert(1 < a2)
            assert(1 <= a2)
            assert(2 > a1)
            assert(2 >= a2)
            return true
          end

          run(test)

        end
   