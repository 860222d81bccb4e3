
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

        local numbits = string.packsize('j') * 8

        assert(~0 == -1)

        assert((1 << (numbits - 1)) == math.mininteger)

        -- basic tests for bitwise operators;
        -- use variables to avoid constant folding
        local a, b, c, d
        a = 0xFFFFFFFFFFFFFFFF
        assert(a == -1 and a & -1 == a and a & 35 == 35)
        a = 0xF0F0F0F0F0F0F0F0
        assert(a | -1 == -1)
        assert(a ~ a == 0 and a ~ 0 == a and a ~ ~a == -1)
        assert(a >> 4 == ~a)
        a = 0xF0; b = 0xCC; c = 0xAA; d = 0xFD
        assert(a | b ~ c & d == 0xF4)

        a = 0xF0.0; b = 0xCC.0; c = "0xAA.0"; d = "0xFD.0"
        assert(a | b ~ c & d == 0xF4)

        a = 0xF0000000; b = 0xCC000000;
        c = 0xAA000000; d = 0xFD000000
        assert(a | b ~ c & d == 0xF4000000)
        assert(~~a == a and ~a == -1 ~ a and -d == ~d + 1)

        a = a << 32
        b = b << 32
        c = c << 32
        d = d << 32
        assert(a | b ~ c & d == 0xF4000000 << 32)
        assert(~~a == a and ~a == -1 ~ a and -d == ~d + 1)

        assert(-1 >> 1 == (1 << (numbits - 1)) - 1 and 1 << 31 == 0x80000000)
        assert(-1 >> (numbits - 1) == 1)
        assert(-1 >> numbits == 0 and
               -1 >> -numbits == 0 and
               -1 << numbits == 0 and
               -1 << -numbits == 0)

        assert((2^30 - 1) << 2^30 == 0)
        assert((2^30 - 1) >> 2^30 == 0)

        assert(1 >> -3 == 1 << 3 and 1000 >> 5 == 1000 << -5)


        -- coercion from strings to integers
        assert("0xffffffffffffffff" | 0 == -1)
        assert("0xfffffffffffffffe" & "-1" == -2)
        assert(" \t-0xfffffffffffffffe\n\t" & "-1" == 2)
        assert("   \n  -45  \t " >> "  -2  " == -45 * 4)

        -- out of range number
        assert(not pcall(function () return "0xffffffffffffffff.0" | 0 end))

        -- embedded zeros
        assert(not pcall(function () return "0xffffffffffffffff\0" | 0 end))
    