// Field validators: range checks that run after every text assignment to a validated field, clamping the
// value and warning when it was out of range.
#pragma once

#include "platform/platform.h"

class SimObject;

class TypeValidator
{
public:
   /// Position of the validated field in its class's field list (set by addFieldV).
   S32 fieldIndex = -1;

   virtual ~TypeValidator() = default;
   /// Checks (and corrects) the native value at typePtr of object's field.
   virtual void validateType(SimObject* object, void* typePtr) = 0;

   /// Prints "<class> - <name>(<id>) - invalid value for <field>: <message>" as a warning.
   void consoleError(SimObject* object, const char* format, ...) __attribute__((format(printf, 3, 4)));
};

/// Keeps a float field within [minV, maxV].
class FRangeValidator : public TypeValidator
{
public:
   FRangeValidator(F32 minValue, F32 maxValue) : minV(minValue), maxV(maxValue) {}
   void validateType(SimObject* object, void* typePtr) override;

private:
   F32 minV;
   F32 maxV;
};

/// Divides an integer field by factor, then keeps the quotient within [minV, maxV] (a script value in
/// milliseconds becomes a count of ticks, for example).
class IRangeValidatorScaled : public TypeValidator
{
public:
   IRangeValidatorScaled(S32 scaleFactor, S32 minValueScaled, S32 maxValueScaled)
      : minV(minValueScaled), maxV(maxValueScaled), factor(scaleFactor)
   {
   }
   void validateType(SimObject* object, void* typePtr) override;

private:
   S32 minV;
   S32 maxV;
   S32 factor;
};
