-- Arrays: a global array of N elements (100,000 unless the command line gives N), filled once and read
-- ten times over: 11 N accesses.
arr = {}
function arrays(n)
   for i = 0, n - 1 do
      arr[i] = i
   end
   local sum = 0
   for pass = 0, 9 do
      for i = 0, n - 1 do
         sum = (sum + arr[i]) % 1000003
      end
   end
   return sum
end
local n = tonumber(arg[1] or "100000")
print("arrays(" .. n .. ") = " .. arrays(n))
