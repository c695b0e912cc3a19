-- Named objects: N objects named Named0, Named1 ... (100,000 unless the command line gives N), then 3 N
-- lookups of a name, each name three times.
registry = {}
function named(n)
   for i = 0, n - 1 do
      registry["Named" .. i] = {}
   end
   local found = 0
   for k = 0, 3 * n - 1 do
      if registry["Named" .. (k % n)] ~= nil then
         found = found + 1
      end
   end
   return found
end
local n = tonumber(arg[1] or "100000")
print("named(" .. n .. ") = " .. named(n))
