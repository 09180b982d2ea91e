local x = 1 -- c
