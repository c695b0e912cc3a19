# Function calls: 1,000,000 calls of a three-argument function.
proc add3 {a b c} {
   return [expr {$a + $b + $c}]
}
proc calls {} {
   set total 0
   for {set i 0} {$i < 1000000} {incr i} {
      set total [expr {[add3 $total [expr {$i % 7}] 1] % 1000}]
   }
   return $total
}
puts "calls = [calls]"
