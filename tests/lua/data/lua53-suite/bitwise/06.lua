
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

        assert(bit32.extract(0x12345678, 0, 4) == 8)
        assert(bit32.extract(0x12345678, 4, 4) == 7)
        assert(bit32.extract(0xa0001111, 28, 4) == 0xa)
        assert(bit32.extract(0xa0001111, 31, 1) == 1)
        assert(bit32.extract(0x50000111, 31, 1) == 0)
        assert(bit32.extract(0xf2345679, 0, 32) == 0xf2345679)

        assert(not pcall(bit32.extract, 0, -1))
        assert(not pcall(bit32.extract, 0, 32))
        assert(not pcall(bit32.extract, 0, 0, 33))
        assert(not pcall(bit32.extract, 0, 31, 2))

        assert(bit32.replace(0x12345678, 5, 28, 4) == 0x52345678)
        assert(bit32.replace(0x12345678, 0x87654321, 0, 32) == 0x87654321)
        assert(bit32.replace(0, 1, 2) == 2^2)
        assert(bit32.replace(0, -1, 4) == 2^4)
        assert(bit32.replace(-1, 0, 31) == (1 << 31) - 1)
        assert(bit32.replace(-1, 0, 1, 2) == (1 << 32) - 7)
    