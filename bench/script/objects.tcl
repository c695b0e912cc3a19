# Objects: create N objects (100,000 unless the command line gives N), then read a field of each and
# destroy it, oldest first.
oo::class create Item {
   variable value
   constructor {v} {
      set value $v
   }
   method value {} {
      return $value
   }
}
proc objects {n} {
   for {set i 0} {$i < $n} {incr i} {
      set obj($i) [Item new $i]
   }
   set sum 0
   for {set i 0} {$i < $n} {incr i} {
      set sum [expr {($sum + [$obj($i) value]) % 1000003}]
      $obj($i) destroy
   }
   return $sum
}
set n [expr {$argc > 0 ? [lindex $argv 0] : 100000}]
puts "objects($n) = [objects $n]"
