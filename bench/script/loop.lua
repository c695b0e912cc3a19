-- Arithmetic in a loop of 5,000,000 iterations.
function loop()
   local sum = 0
   for i = 0, 5000000 - 1 do
      sum = (sum + i * 3) % 1000003
   end
   return sum
end
print("loop = " .. loop())
