-- String building: 3000 lines of 100 numbers each, by concatenation.
function strings()
   local line
   for row = 0, 3000 - 1 do
      line = ""
      for i = 0, 100 - 1 do
         line = line .. (i + row) .. ","
      end
   end
   return line
end
print("strings = " .. strings())
