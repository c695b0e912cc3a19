# Arrays: a global array of N elements (100,000 unless the command line gives N), filled once and read
# ten times over: 11 N accesses.
proc arrays {n} {
   global arr
   for {set i 0} {$i < $n} {incr i} {
      set arr($i) $i
   }
   set sum 0
   for {set pass 0} {$pass < 10} {incr pass} {
      for {set i 0} {$i < $n} {incr i} {
         set sum [expr {($sum + $arr($i)) % 1000003}]
      }
   }
   return $sum
}
set n [expr {$argc > 0 ? [lindex $argv 0] : 100000}]
puts "arrays($n) = [arrays $n]"
