-- Runs one chunk of the Lua test suite on the stock interpreter, loaded the
-- way the Lua host's suite test loads it:
--   lua5.4 lua-suite-driver.lua <chunk file> <chunk name, empty: the text>
-- Prints QM-SUITE-OK when the chunk ran without error.
local f = assert(io.open(arg[1], 'rb'))
local code = f:read('a')
f:close()
local name = arg[2]
if name == nil or name == '' then name = code end
local chunk = assert(load(code, name, 't'))
chunk()
io.write('QM-SUITE-OK\n')
