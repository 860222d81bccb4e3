
    local maxi, mini = math.maxinteger, math.mininteger

    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end

        assert(type(tostring(nil)) == 'string')
        assert(type(tostring(12)) == 'string')
        assert(string.find(tostring{}, 'table:'))
        assert(string.find(tostring(print), 'function:'))
        assert(#tostring('\0') == 1)
        assert(tostring(true) == "true")
        assert(tostring(false) == "false")
        assert(tostring(-1203) == "-1203")
        assert(tostring(1203.125) == "1203.125")
        assert(tostring(-0.5) == "-0.5")
        assert(tostring(-32767) == "-32767")
        if math.tointeger(2147483647) then   -- no overflow? (32 bits)
          assert(tostring(-2147483647) == "-2147483647")
        end
        if math.tointeger(4611686018427387904) then   -- no overflow? (64 bits)
          assert(tostring(4611686018427387904) == "4611686018427387904")
          assert(tostring(-4611686018427387904) == "-4611686018427387904")
        end

        if tostring(0.0) == "0.0" then   -- "standard" coercion float->string
          assert('' .. 12 == '12' and 12.0 .. '' == '12.0')
          assert(tostring(-1203 + 0.0) == "-1203.0")
        else   -- compatible coercion
          assert(tostring(0.0) == "0")
          assert('' .. 12 == '12' and 12.0 .. '' == '12')
          assert(tostring(-1203 + 0.0) == "-1203")
        end
    