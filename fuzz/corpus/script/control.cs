/// Documented function.
/// @class Thing
function Thing::onAdd(%this)
{
   switch (%this.kind)
   {
      case 1 or 2:
         %this.count += 2;
      case 3:
         %this.count[%i, %j] <<= 1;
      default:
         %this.count--;
   }
   switch$ (%this.name)
   {
      case "a": return;
      default: Parent::onAdd(%this);
   }
   while (%n-- > 0) { if (%n % 2) continue; else break; }
   do { %k = %k ? %k - 1 : 0; } while (%k)
   %x = !%a && ~%b || -%c.d;
   %y = %o->child.field @ %o-->deep NL "\c0\x41\t";
   %z = *%tag;
   assert(%z $= "", "z must be empty");
   return %x !$= %y;
}
package Mod { function Thing::onAdd(%this) { } };
datablock ThingData(Big : Small) { size = 3; f = 1.5; datablock = other; };
singleton Settings(Main) { value[0] = "x"; };
