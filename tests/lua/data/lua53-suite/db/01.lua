
    local function dostring(s) return assert(load(s))() end

    local testline = 5          -- line where 'test' is defined
    function test (s, l, p)     -- this must be line 5
      local a = 1 -- do something that's active instead of collectgarbage()
      local function f (event, line)
        assert(event == 'line')
        local l = table.remove(l, 1)
        if p then print(l, line) end
        assert(l == line, "wrong trace!!")
      end
      debug.sethook(f,"l"); load(s)(); debug.sethook()
      assert(#l == 0)
    end

        assert(not pcall(debug.getinfo, print, "X"))   -- invalid option
        assert(not debug.getinfo(1000))   -- out of range level
        assert(not debug.getinfo(-1))     -- out of range level
        local a = debug.getinfo(print)
        assert(a.what == "J" and a.short_src == "[JS]")
        a = debug.getinfo(print, "L")
        assert(a.activelines == nil)
        local b = debug.getinfo(test, "SfL")
        assert(b.name == nil and b.what == "Lua" and b.linedefined == testline and
               b.lastlinedefined == b.linedefined + 10 and
               b.func == test and string.find(b.short_src, "%["))
        assert(b.activelines[b.linedefined + 1] and
               b.activelines[b.lastlinedefined])
        assert(not b.activelines[b.linedefined] and
               not b.activelines[b.lastlinedefined + 1])
    