// The shader generator's conditioner include files: a process-wide flag that says the generated files are
// out of date, and the step that regenerates them. Shaders run it before they compile or reload.
#pragma once

namespace ConditionerIncludes
{
   bool isOutOfDate();
   /// Set by the material code whenever what the includes describe changed.
   void markOutOfDate();
   /// Writes the include files again and clears the flag. Nothing generates includes yet, so this only
   /// clears it.
   void regenerate();
}
