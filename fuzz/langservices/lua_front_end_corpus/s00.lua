local x <const>, y <close> = 1, 2
::top:: goto top
