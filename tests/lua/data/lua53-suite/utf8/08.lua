
    local function checkerror (msg, f, ...)
      local s, err = pcall(f, ...)
      assert(not s and string.find(err, msg))
    end


    local function len (s)
      return #string.gsub(s, "[\x80-\xBF]", "")
    end


    local justone = "^" .. utf8.charpattern .. "$"

    local function checksyntax (s, t)
      local ts = {"return '"}
      for i = 1, #t do ts[i + 1] = string.format("\\u{%x}", t[i]) end
      ts[#t + 2] = "'"
      ts = table.concat(ts)
      assert(assert(load(ts))() == s)
    end
    -- 't' is the list of codepoints of 's'
    local function check (s, t)
      local l = utf8.len(s)
      assert(#t == l and len(s) == l)
      assert(utf8.char(table.unpack(t)) == s)

      assert(utf8.offset(s, 0) == 1)

      checksyntax(s, t)

      local t1 = {utf8.codepoint(s, 1, -1)}
      assert(#t == #t1)
      for i = 1, #t do assert(t[i] == t1[i]) end

      for i = 1, l do
        local pi = utf8.offset(s, i)        -- position of i-th char
        local pi1 = utf8.offset(s, 2, pi)   -- position of next char
        assert(string.find(string.sub(s, pi, pi1 - 1), justone))
        assert(utf8.offset(s, -1, pi1) == pi)
        assert(utf8.offset(s, i - l - 1) == pi)
        assert(pi1 - pi == #utf8.char(utf8.codepoint(s, pi)))
        for j = pi, pi1 - 1 do
          assert(utf8.offset(s, 0, j) == pi)
        end
        for j = pi + 1, pi1 - 1 do
          assert(not utf8.len(s, j))
        end
       assert(utf8.len(s, pi, pi) == 1)
       assert(utf8.len(s, pi, pi1 - 1) == 1)
       assert(utf8.len(s, pi) == l - i + 1)
       assert(utf8.len(s, pi1) == l - i)
       assert(utf8.len(s, 1, pi) == i)
      end

      local i = 0
      for p, c in utf8.codes(s) do
        i = i + 1
        assert(c == t[i] and p == utf8.offset(s, i))
        assert(utf8.codepoint(s, p) == c)
      end
      assert(i == #t)

      i = 0
      for p, c in utf8.codes(s) do
        i = i + 1
        assert(c == t[i] and p == utf8.offset(s, i))
      end
      assert(i == #t)

      i = 0
      for c in string.gmatch(s, utf8.charpattern) do
        i = i + 1
        assert(c == utf8.char(t[i]))
      end
      assert(i == #t)

      for i = 1, l do
        assert(utf8.offset(s, i) == utf8.offset(s, i - l - 1, #s + 1))
      end

    end

    local function invalid (s)
      checkerror("invalid UTF%-8 code", utf8.codepoint, s)
      assert(not utf8.len(s))
    end

        check("", {})
    