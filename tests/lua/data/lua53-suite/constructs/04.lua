
    local function checkload (s, msg)
      assert(string.find(select(2, load(s)), msg))
    end

        repeat until 1; repeat until true;
        while false do end; while nil do end;

        do  -- test old bug (first name could not be an 'upvalue')
         local a; function f(x) x={a=1}; x={x=1}; x={G=1} end
        end

        function f (i)
          if type(i) ~= 'number' then return i,'jojo'; end;
          if i > 0 then return i, f(i-1); end;
        end

        x = {f(3), f(5), f(10);};
        assert(x[1] == 3 and x[2] == 5 and x[3] == 10 and x[4] == 9 and x[12] == 1);
        assert(x[nil] == nil)
        x = {f'alo', f'xixi', nil};
        assert(x[1] == 'alo' and x[2] == 'xixi' and x[3] == nil);
        x = {f'alo'..'xixi'};
        assert(x[1] == 'aloxixi')
        x = {f{}}
        assert(x[2] == 'jojo' and type(x[1]) == 'table')


        local f = function (i)
          if i < 10 then return 'a';
          elseif i < 20 then return 'b';
          elseif i < 30 then return 'c';
          end;
        end

        assert(f(3) == 'a' and f(12) == 'b' and f(26) == 'c' and f(100) == nil)

        for i=1,1000 do break; end;
        n=100;
        i=3;
        t = {};
        a=nil
        while not a do
          a=0; for i=1,n do for i=i,1,-1 do a=a+1; t[i]=1; end; end;
        end
        assert(a == n*(n+1)/2 and i==3);
        assert(t[1] and t[n] and not t[0] and not t[n+1])

        function f(b)
          local x = 1;
          repeat
            local a;
            if b==1 then local b=1; x=10; break
            elseif b==2 then x=20; break;
            elseif b==3 then x=30;
            else local a,b,c,d=math.sin(1); x=x+1;
            end
          until x>=12;
          return x;
        end;

        assert(f(1) == 10 and f(2) == 20 and f(3) == 30 and f(4)==12)


        local f = function (i)
          if i < 10 then return 'a'
          elseif i < 20 then return 'b'
          elseif i < 30 then return 'c'
          else return 8
          end
        end

        assert(f(3) == 'a' and f(12) == 'b' and f(26) == 'c' and f(100) == 8)

        local a, b = nil, 23
        x = {f(100)*2+3 or a, a or b+2}
        assert(x[1] == 19 and x[2] == 25)
        x = {f=2+3 or a, a = b+2}
        assert(x.f == 5 and x.a == 25)

        a={y=1}
        x = {a.y}
        assert(x[1] == 1)

        function f(i)
          while 1 do
            if i>0 then i=i-1;
            else return; end;
          end;
        end;

        function g(i)
          while 1 do
            if i>0 then i=i-1
            else return end
          end
        end

        f(10); g(10);

        do
          function f () return 1,2,3; end
          local a, b, c = f();
          assert(a==1 and b==2 and c==3)
          a, b, c = (f());
          assert(a==1 and b==nil and c==nil)
        end

        local a,b = 3 and f();
        assert(a==1 and b==nil)

        function g() f(); return; end;
        assert(g() == nil)
        function g() return nil or f() end
        a,b = g()
        assert(a==1 and b==nil)

        f = [[
        return function ( a , b , c , d , e )
          local x = a >= b or c or ( d and e ) or nil
          return x
        end , { a = 1 , b = 2 >= 1 , } or { 1 };
        ]]
        f = string.gsub(f, "%s+", "\n");   -- force a SETLINE between opcodes
        f,a = load(f)();
        assert(a.a == 1 and a.b)

        function g (a,b,c,d,e)
          if not (a>=b or c or d and e or nil) then return 0; else return 1; end;
        end

        function h (a,b,c,d,e)
          while (a>=b or c or (d and e) or nil) do return 1; end;
          return 0;
        end;

        assert(f(2,1) == true and g(2,1) == 1 and h(2,1) == 1)
        assert(f(1,2,'a') == 'a' and g(1,2,'a') == 1 and h(1,2,'a') == 1)
        assert(f(1,2,'a')
        ~=          -- force SETLINE before nil
        nil, "")
        assert(f(1,2,'a') == 'a' and g(1,2,'a') == 1 and h(1,2,'a') == 1)
        assert(f(1,2,nil,1,'x') == 'x' and g(1,2,nil,1,'x') == 1 and
                                           h(1,2,nil,1,'x') == 1)
        assert(f(1,2,nil,nil,'x') == nil and g(1,2,nil,nil,'x') == 0 and
                                             h(1,2,nil,nil,'x') == 0)
        assert(f(1,2,nil,1,nil) == nil and g(1,2,nil,1,nil) == 0 and
                                           h(1,2,nil,1,nil) == 0)

        assert(1 and 2<3 == true and 2<3 and 'a'<'b' == true)
        x = 2<3 and not 3; assert(x==false)
        x = 2<1 or (2>1 and 'a'); assert(x=='a')


        do
          local a; if nil then a=1; else a=2; end;    -- this nil comes as PUSHNIL 2
          assert(a==2)
        end

        function F(a)
          assert(debug.getinfo(1, "n").name == 'F')
          return a,2,3
        end

        a,b = F(1)~=nil; assert(a == true and b == nil);
        a,b = F(nil)==nil; assert(a == true and b == nil)
    