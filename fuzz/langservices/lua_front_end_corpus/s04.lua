s = '\q' "\u{}" "never closed
$ @ ` \ 