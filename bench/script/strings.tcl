# String building: 3000 lines of 100 numbers each, by concatenation.
proc strings {} {
   for {set row 0} {$row < 3000} {incr row} {
      set line ""
      for {set i 0} {$i < 100} {incr i} {
         append line [expr {$i + $row}] ,
      }
   }
   return $line
}
puts "strings = [strings]"
