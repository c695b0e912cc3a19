# Arithmetic in a loop of 5,000,000 iterations.
proc loop {} {
   set sum 0
   for {set i 0} {$i < 5000000} {incr i} {
      set sum [expr {($sum + $i * 3) % 1000003}]
   }
   return $sum
}
puts "loop = [loop]"
