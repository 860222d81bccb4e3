x = a or b | c .. d ^ -e // f
(f)(x)
(f).g(x)
obj:m(1) f{1} f 'text'
