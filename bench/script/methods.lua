-- Method calls: 200,000 calls of a two-argument method on an object.
Counter = {}
Counter.__index = Counter
function Counter:add(a, b)
   return (a + b) % 1000
end
function methods()
   local counter = setmetatable({}, Counter)
   local total = 0
   for i = 0, 200000 - 1 do
      total = counter:add(total, i % 7)
   end
   return total
end
print("methods = " .. methods())
