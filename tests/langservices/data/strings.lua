-- Every string form once; "a string in a comment" is not a literal.
local t = { "alpha", 'beta', [[gamma]], [==[de]]lta]==] }
--[[ 'nor is this' ]]
local s = "x y" .. 'z' .. [=[long]=]
local e = "tab\there", 'quote\'s', "a\z
           b"
local f = function(x) return x .. "inner" end
