
    package.preload.bit32 = function ()     --{

    -- no built-in 'bit32' library: implement it using bitwise operators

    local bit = {}

    function bit.bnot (a)
      return ~a & 0xFFFFFFFF
    end


    --
    -- in all vararg functions, avoid creating 'arg' table when there are
    -- only 2 (or less) parameters, as 2 parameters is the common case
    --

    function bit.band (x, y, z, ...)
      if not z then
        return ((x or -1) & (y or -1)) & 0xFFFFFFFF
      else
        local arg = {...}
        local res = x & y & z
        for i = 1, #arg do res = res & arg[i] end
        return res & 0xFFFFFFFF
      end
    end

    function bit.bor (x, y, z, ...)
      if not z then
        return ((x or 0) | (y or 0)) & 0xFFFFFFFF
      else
        local arg = {...}
        local res = x | y | z
        for i = 1, #arg do res = res | arg[i] end
        return res & 0xFFFFFFFF
      end
    end

    function bit.bxor (x, y, z, ...)
      if not z then
        return ((x or 0) ~ (y or 0)) & 0xFFFFFFFF
      else
        local arg = {...}
        local res = x ~ y ~ z
        for i = 1, #arg do res = res ~ arg[i] end
        return res & 0xFFFFFFFF
      end
    end

    function bit.btest (...)
      return bit.band(...) ~= 0
    end

    function bit.lshift (a, b)
      return ((a & 0xFFFFFFFF) << b) & 0xFFFFFFFF
    end

    function bit.rshift (a, b)
      return ((a & 0xFFFFFFFF) >> b) & 0xFFFFFFFF
    end

    function bit.arshift (a, b)
      a = a & 0xFFFFFFFF
      if b <= 0 or (a & 0x80000000) == 0 then
        return (a >> b) & 0xFFFFFFFF
      else
        return ((a >> b) | ~(0xFFFFFFFF >> b)) & 0xFFFFFFFF
      end
    end

    function bit.lrotate (a ,b)
      b = b & 31
      a = a & 0xFFFFFFFF
      a = (a << b) | (a >> (32 - b))
      return a & 0xFFFFFFFF
    end

    function bit.rrotate (a, b)
      return bit.lrotate(a, -b)
    end

    local function checkfield (f, w)
      w = w or 1
      assert(f >= 0, "field cannot be negative")
      assert(w > 0, "width must be positive")
      assert(f + w <= 32, "trying to access non-existent bits")
      return f, ~(-1 << w)
    end

    function bit.extract (a, f, w)
      local f, mask = checkfield(f, w)
      return (a >> f) & mask
    end

    function bit.replace (a, v, f, w)
      local f, mask = checkfield(f, w)
      v = v & mask
      a = (a & ~(mask << f)) | (v << f)
      return a & 0xFFFFFFFF
    end

    return bit

    end  --}

    local bit32 = require'bit32'

        local c = {0, 1, 2, 3, 10, 0x80000000, 0xaaaaaaaa, 0x55555555,
                   0xffffffff, 0x7fffffff}

        for _, b in pairs(c) do
          assert(bit32.band(b) == b)
          assert(bit32.band(b, b) == b)
          assert(bit32.band(b, b, b, b) == b)
          assert(bit32.btest(b, b) == (b ~= 0))
          assert(bit32.band(b, b, b) == b)
          assert(bit32.band(b, b, b, ~b) == 0)
          assert(bit32.btest(b, b, b) == (b ~= 0))
          assert(bit32.band(b, bit32.bnot(b)) == 0)
          assert(bit32.bor(b, bit32.bnot(b)) == bit32.bnot(0))
          assert(bit32.bor(b) == b)
          assert(bit32.bor(b, b) == b)
          assert(bit32.bor(b, b, b) == b)
          assert(bit32.bor(b, b, 0, ~b) == 0xffffffff)
          assert(bit32.bxor(b) == b)
          assert(bit32.bxor(b, b) == 0)
          assert(bit32.bxor(b, b, b) == b)
          assert(bit32.bxor(b, b, b, b) == 0)
          assert(bit32.bxor(b, 0) == b)
          assert(bit32.bnot(b) ~= b)
          assert(bit32.bnot(bit32.bnot(b)) == b)
          assert(bit32.bnot(b) == (1 << 32) - 1 - b)
          assert(bit32.lrotate(b, 32) == b)
          assert(bit32.rrotate(b, 32) == b)
          assert(bit32.lshift(bit32.lshift(b, -4), 4) == bit32.band(b, bit32.bnot(0xf)))
          assert(bit32.rshift(bit32.rshift(b, 4), -4) == bit32.band(b, bit32.bnot(0xf)))
        end
    