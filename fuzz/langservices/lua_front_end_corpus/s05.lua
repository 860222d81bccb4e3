s = 'ÿþ' -- í €
#!/usr/bin/lua
