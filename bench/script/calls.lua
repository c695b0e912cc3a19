-- Function calls: 1,000,000 calls of a three-argument function.
function add3(a, b, c)
   return a + b + c
end
function calls()
   local total = 0
   for i = 0, 1000000 - 1 do
      total = add3(total, i % 7, 1) % 1000
   end
   return total
end
print("calls = " .. calls())
