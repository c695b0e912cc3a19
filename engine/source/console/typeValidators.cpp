// Range validators of persistent fields.
#include "console/typeValidators.h"

#include "console/console.h"
#include "console/consoleObject.h"
#include "console/objects/simObject.h"

// Corrects out-of-range field values in place and reports each correction as a console warning.
// Both range validators compare the native value, warn through consoleError and then store the
// nearer bound. consoleError finds the field's name through fieldIndex, so an index outside the
// object's field list leaves the name empty.
void TypeValidator::consoleError(SimObject* object, const char* format, ...)
{
   char buffer[1024];
   va_list args;
   va_start(args, format);
   dVsprintf(buffer, sizeof(buffer), format, args);
   va_end(args);

   const char* fieldName = "";
   if (object)
   {
      const AbstractClassRep::FieldList& fields = object->getFieldList();
      if (fieldIndex >= 0 && U32(fieldIndex) < fields.size())
         fieldName = fields[U32(fieldIndex)].pFieldname;
   }
   Con::warnf("%s - %s(%d) - invalid value for %s: %s", object ? object->getClassName() : "UnknownClass",
              object && object->getName() ? object->getName() : "unnamed", object ? S32(object->getId()) : 0,
              fieldName, buffer);
}

void FRangeValidator::validateType(SimObject* object, void* typePtr)
{
   F32* value = static_cast<F32*>(typePtr);
   if (*value < minV || *value > maxV)
   {
      consoleError(object, "Must be between %g and %g", double(minV), double(maxV));
      *value = *value < minV ? minV : maxV;
   }
}

void IRangeValidatorScaled::validateType(SimObject* object, void* typePtr)
{
   // The quotient replaces the assigned value, so validating the same field again would divide it
   // again.
   S32* value = static_cast<S32*>(typePtr);
   // A factor of 0 (or a division that would overflow) leaves the value unscaled.
   if (factor != 0 && !(factor == -1 && *value == S32_MIN))
      *value /= factor;
   // The bounds apply to the quotient: with factor 32 and a range of 1 to 10, 1000 becomes 31 and
   // is clamped to 10.
   if (*value < minV || *value > maxV)
   {
      consoleError(object, "Scaled value must be between %d and %d", minV, maxV);
      *value = *value < minV ? minV : maxV;
   }
}
