-- Arithmetic in a loop of 10^7 iterations.
function loop()
   local sum = 0
   for i = 0, 10000000 - 1 do
      sum = (sum + i * 3) % 1000003
   end
   return sum
end
print("loop = " .. loop())
