# Named objects: N objects named Named0, Named1 ... (100,000 unless the command line gives N), then 3 N
# lookups of a name, each name three times.
oo::class create Item {}
proc named {n} {
   for {set i 0} {$i < $n} {incr i} {
      Item create Named$i
   }
   set found 0
   for {set k 0} {$k < 3 * $n} {incr k} {
      if {[info object isa object Named[expr {$k % $n}]]} {
         incr found
      }
   }
   return $found
}
set n [expr {$argc > 0 ? [lindex $argv 0] : 100000}]
puts "named($n) = [named $n]"
