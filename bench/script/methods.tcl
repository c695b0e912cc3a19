# Method calls: 200,000 calls of a two-argument method on an object.
oo::class create Counter {
   method add {a b} {
      return [expr {($a + $b) % 1000}]
   }
}
proc methods {} {
   set counter [Counter new]
   set total 0
   for {set i 0} {$i < 200000} {incr i} {
      set total [$counter add $total [expr {$i % 7}]]
   }
   $counter destroy
   return $total
}
puts "methods = [methods]"
