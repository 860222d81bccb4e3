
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

        assert(bit32.band(-1) == 0xffffffff)
        assert(bit32.band((1 << 33) - 1) == 0xffffffff)
        assert(bit32.band(-(1 << 33) - 1) == 0xffffffff)
        assert(bit32.band((1 << 33) + 1) == 1)
        assert(bit32.band(-(1 << 33) + 1) == 1)
        assert(bit32.band(-(1 << 40)) == 0)
        assert(bit32.band(1 << 40) == 0)
        assert(bit32.band(-(1 << 40) - 2) == 0xfffffffe)
        assert(bit32.band((1 << 40) - 4) == 0xfffffffc)

        assert(bit32.lrotate(0, -1) == 0)
        assert(bit32.lrotate(0, 7) == 0)
        assert(bit32.lrotate(0x12345678, 0) == 0x12345678)
        assert(bit32.lrotate(0x12345678, 32) == 0x12345678)
        assert(bit32.lrotate(0x12345678, 4) == 0x23456781)
        assert(bit32.rrotate(0x12345678, -4) == 0x23456781)
        assert(bit32.lrotate(0x12345678, -8) == 0x78123456)
        assert(bit32.rrotate(0x12345678, 8) == 0x78123456)
        assert(bit32.lrotate(0xaaaaaaaa, 2) == 0xaaaaaaaa)
        assert(bit32.lrotate(0xaaaaaaaa, -2) == 0xaaaaaaaa)
        for i = -50, 50 do
          assert(bit32.lrotate(0x89abcdef, i) == bit32.lrotate(0x89abcdef, i%32))
        end

        assert(bit32.lshift(0x12345678, 4) == 0x23456780)
        assert(bit32.lshift(0x12345678, 8) == 0x34567800)
        assert(bit32.lshift(0x12345678, -4) == 0x01234567)
        assert(bit32.lshift(0x12345678, -8) == 0x00123456)
        assert(bit32.lshift(0x12345678, 32) == 0)
        assert(bit32.lshift(0x12345678, -32) == 0)
        assert(bit32.rshift(0x12345678, 4) == 0x01234567)
        assert(bit32.rshift(0x12345678, 8) == 0x00123456)
        assert(bit32.rshift(0x12345678, 32) == 0)
        assert(bit32.rshift(0x12345678, -32) == 0)
        assert(bit32.arshift(0x12345678, 0) == 0x12345678)
        assert(bit32.arshift(0x12345678, 1) == 0x12345678 // 2)
        assert(bit32.arshift(0x12345678, -1) == 0x12345678 * 2)
        assert(bit32.arshift(-1, 1) == 0xffffffff)
        assert(bit32.arshift(-1, 24) == 0xffffffff)
        assert(bit32.arshift(-1, 32) == 0xffffffff)
        assert(bit32.arshift(-1, -1) == bit32.band(-1 * 2, 0xffffffff))

        assert(0x12345678 << 4 == 0x123456780)
        assert(0x12345678 << 8 == 0x1234567800)
        assert(0x12345678 << -4 == 0x01234567)
        assert(0x12345678 << -8 == 0x00123456)
        assert(0x12345678 << 32 == 0x1234567800000000)
        assert(0x12345678 << -32 == 0)
        assert(0x12345678 >> 4 == 0x01234567)
        assert(0x12345678 >> 8 == 0x00123456)
        assert(0x12345678 >> 32 == 0)
        assert(0x12345678 >> -32 == 0x1234567800000000)
    