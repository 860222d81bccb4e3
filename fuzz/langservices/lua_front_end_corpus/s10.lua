require('a.b')
require 'c'
g = 1
print(g, h)
game.scene.name = 'x'
