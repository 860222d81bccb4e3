
        assert(load("return _ENV", nil, nil, 123)() == 123)
    