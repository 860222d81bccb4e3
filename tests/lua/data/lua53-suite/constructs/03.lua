
    local function checkload (s, msg)
      assert(string.find(select(2, load(s)), msg))
    end

        assert(2^3^2 == 2^(3^2));
        assert(2^3*4 == (2^3)*4);
        assert(2.0^-2 == 1/4 and -2^- -2 == - - -4);
        assert(not nil and 2 and not(2>3 or 3<2));
        assert(-3-1-5 == 0+0-9);
        assert(-2^2 == -4 and (-2)^2 == 4 and 2*2-3-1 == 0);
        assert(-3%5 == 2 and -3+5 == 2)
        assert(2*1+3/3 == 3 and 1+2 .. 3*1 == "33");
        assert(not(2+1 > 3*1) and "a".."b" > "a");

        assert("7" .. 3 << 1 == 146)
        assert(10 >> 1 .. "9" == 0)
        assert(10 | 1 .. "9" == 27)

        assert(0xF0 | 0xCC ~ 0xAA & 0xFD == 0xF4)
        assert(0xFD & 0xAA ~ 0xCC | 0xF0 == 0xF4)
        assert(0xF0 & 0x0F + 1 == 0x10)

        assert(3^4//2^3//5 == 2)

        assert(-3+4*5//2^3^2//9+4%10/3 == (-3)+(((4*5)//(2^(3^2)))//9)+((4%10)/3))

        assert(not ((true or false) and nil))
        assert(      true or false  and nil)

        -- old bug
        assert((((1 or false) and true) or false) == true)
        assert((((nil and true) or false) and true) == false)

        local a,b = 1,nil;
        assert(-(1 or 2) == -1 and (1 and 2)+(-1.25 or -4) == 0.75);
        x = ((b or a)+1 == 2 and (10 or a)+1 == 11); assert(x);
        x = (((2<3) or 1) == true and (2<3 and 4) == 4); assert(x);

        x,y=1,2;
        assert((x>y) and x or y == 2);
        x,y=2,1;
        assert((x>y) and x or y == 2);

        assert(1234567890 == tonumber('1234567890') and 1234567890+1 == 1234567891)
    