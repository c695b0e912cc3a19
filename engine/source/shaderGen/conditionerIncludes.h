// The shader generator's conditioner include: a process-wide flag that says the generated file is out of
// date (a conditioner was added or removed), and the step that writes it again. Shaders run it before they
// compile or reload.
#pragma once

namespace ConditionerIncludes
{
   bool isOutOfDate();
   /// Set whenever the set of conditioners changed.
   void markOutOfDate();
   void clearOutOfDate();
   /// Writes "shadergen:/autogenConditioners.h" again and clears the flag.
   void regenerate();
}
