-- Objects: create N objects (100,000 unless the command line gives N), then read a field of each and
-- drop it, oldest first.
function objects(n)
   local obj = {}
   for i = 0, n - 1 do
      obj[i] = { value = i }
   end
   local sum = 0
   for i = 0, n - 1 do
      sum = (sum + obj[i].value) % 1000003
      obj[i] = nil
   end
   return sum
end
local n = tonumber(arg[1] or "100000")
print("objects(" .. n .. ") = " .. objects(n))
