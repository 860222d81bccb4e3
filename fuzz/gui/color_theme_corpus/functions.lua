function a.b:c(x, ÿ y) end
M.draw = function(self)
Ã