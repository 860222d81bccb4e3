
        assert('\n\"\'\\' == [[

"'\]])
        assert(string.find("\b\f\n\r\t\v", "^%c%c%c%c%c%c$"))
    