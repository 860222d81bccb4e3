local 5
x y
return 1 x = 2
if x then
