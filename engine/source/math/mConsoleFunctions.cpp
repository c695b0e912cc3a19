// The math script functions: vectors, transforms, random numbers and scalar math, and mathInit.
#include "console/console.h"
#include "math/mAngAxis.h"
#include "math/mMathInit.h"
#include "math/mMatrix.h"
#include "math/mQuat.h"
#include "math/mRandom.h"
#include "math/mSolver.h"
#include "platform/platformCPU.h"
#include "platform/platformTime.h"

namespace
{
   // Gives scripts vector, transform, random-number and scalar math, plus the call that sets up
   // the math library. Script values arrive as text in argv, where argv[0] is the function name.
   // Vectors and transforms are scanned into math types, worked on, and printed into a console
   // return buffer by formatReturn, while scalar functions mostly return the number itself. A
   // transform travels as seven numbers, position then axis and angle in radians, so one
   // function's result can be the next one's argument.
   constexpr U32 ReturnBufferSize = 256;

   // The attribute makes the compiler check the arguments against the format. It sits on a
   // separate declaration because GCC does not accept it in this place on a definition.
   char* formatReturn(U32 limit, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
   // The buffer is ReturnBufferSize bytes whatever limit says, so limit must not exceed that.
   char* formatReturn(U32 limit, const char* fmt, ...)
   {
      char* buffer = Con::getReturnBuffer(ReturnBufferSize);
      va_list args;
      va_start(args, fmt);
      dVsprintf(buffer, limit, fmt, args);
      va_end(args);
      return buffer;
   }

   Point3F scanPoint(const char* text)
   {
      // Components missing from the text keep their zero: "1 2" reads as (1, 2, 0).
      Point3F p(0.0f, 0.0f, 0.0f);
      dSscanf(text, "%g %g %g", &p.x, &p.y, &p.z);
      return p;
   }

   const char* pointText(const Point3F& p) { return formatReturn(ReturnBufferSize, "%g %g %g", p.x, p.y, p.z); }

   // A transform text: position, then axis and angle (radians).
   MatrixF scanTransform(const char* text)
   {
      Point3F pos(0.0f, 0.0f, 0.0f);
      AngAxisF aa(Point3F(0.0f, 0.0f, 0.0f), 0.0f);
      dSscanf(text, "%g %g %g %g %g %g %g", &pos.x, &pos.y, &pos.z, &aa.axis.x, &aa.axis.y, &aa.axis.z, &aa.angle);
      MatrixF m(false);
      aa.setMatrix(&m);
      // The position must come after setMatrix, which writes the whole matrix and sets its
      // translation to 0.
      m.setPosition(pos);
      return m;
   }

   // A float's integer part as the console's integers hold it; out-of-range values saturate.
   S32 toS32(F32 v)
   {
      // NaN fails both range tests below, so it has to be caught first; it becomes 0.
      if (v != v)
         return 0;
      if (v <= -2147483648.0f)
         return S32_MIN;
      // The bound is 2^31 because a 32-bit float cannot hold 2147483647. Converting a float
      // outside the integer range is undefined in C++, so the cast is reached only by values that
      // fit.
      if (v >= 2147483648.0f)
         return S32_MAX;
      return (S32)v;
   }
}

//----------------------------------------------------------------------------- vectors
ConsoleFunctionGroupBegin(VectorMath, "Vector manipulation functions.");

ConsoleFunction(VectorAdd, const char*, 3, 3, "(Vector3F a, Vector3F b) Returns a+b.")
{
   return pointText(scanPoint(argv[1]) + scanPoint(argv[2]));
}

ConsoleFunction(VectorSub, const char*, 3, 3, "(Vector3F a, Vector3F b) Returns a-b.")
{
   return pointText(scanPoint(argv[1]) - scanPoint(argv[2]));
}

ConsoleFunction(VectorScale, const char*, 3, 3, "(Vector3F a, float scalar) Returns a scaled by scalar (ie, a*scalar).")
{
   return pointText(scanPoint(argv[1]) * dAtof(argv[2]));
}

ConsoleFunction(VectorNormalize, const char*, 2, 2, "(Vector3F a) Returns a scaled such that length(a) = 1.")
{
   Point3F v = scanPoint(argv[1]);
   // A zero vector has no direction and is returned unchanged, which avoids dividing by its
   // length.
   if (v.len() != 0.0f)
      v.normalize();
   return pointText(v);
}

ConsoleFunction(VectorDot, F32, 3, 3, "(Vector3F a, Vector3F b) Calculate the dot product of a and b.")
{
   return mDot(scanPoint(argv[1]), scanPoint(argv[2]));
}

ConsoleFunction(VectorCross, const char*, 3, 3, "(Vector3F a, Vector3F b) Calculate the cross product of a and b.")
{
   return pointText(mCross(scanPoint(argv[1]), scanPoint(argv[2])));
}

ConsoleFunction(VectorDist, F32, 3, 3, "(Vector3F a, Vector3F b) Calculate the distance between a and b.")
{
   return (scanPoint(argv[1]) - scanPoint(argv[2])).len();
}

ConsoleFunction(VectorLen, F32, 2, 2, "(Vector3F v) Calculate the length of a vector.")
{
   return scanPoint(argv[1]).len();
}

ConsoleFunction(VectorOrthoBasis, const char*, 2, 2,
                "(AngAxisF aaf) Create an orthogonal basis from the given vector. Return a matrix.")
{
   // The angle is used as radians here, whereas MatrixCreate takes degrees.
   AngAxisF aa(Point3F(0.0f, 0.0f, 0.0f), 0.0f);
   dSscanf(argv[1], "%g %g %g %g", &aa.axis.x, &aa.axis.y, &aa.axis.z, &aa.angle);
   MatrixF m(false);
   aa.setMatrix(&m);
   // Prints the 3x3 rotation part as three groups of three, stepping four elements within a group:
   // 0 4 8, then 1 5 9, then 2 6 10. The translation is left out.
   return formatReturn(ReturnBufferSize, "%g %g %g %g %g %g %g %g %g", m[0], m[4], m[8], m[1], m[5], m[9], m[2], m[6],
                       m[10]);
}

ConsoleFunction(VectorLerp, const char*, 4, 4,
                "(Vector3F a, Vector3F b, F32 t ) Return vector interpolated between a / b with time t.")
{
   Point3F out;
   // The factor is passed on as given, with no clamp to 0..1 at this point.
   gMathRoutines.lerpPoint3F(scanPoint(argv[1]), scanPoint(argv[2]), dAtof(argv[3]), out);
   return pointText(out);
}

ConsoleFunctionGroupEnd(VectorMath);

//----------------------------------------------------------------------------- transforms
ConsoleFunctionGroupBegin(MatrixMath, "Matrix manipulation functions.");

// No matrix is built: the numbers are put together as a transform text, and the axis is passed
// through without being made unit length. The angle comes in degrees and leaves in radians, so "1
// 2 3" with "0 0 1 90" gives "1 2 3 0 0 1 1.5708".
ConsoleFunction(MatrixCreate, const char*, 3, 3,
                "(Vector3F pos, Vector3F rot) Create a matrix representing the given translation and rotation.")
{
   Point3F pos = scanPoint(argv[1]);
   AngAxisF aa(Point3F(0.0f, 0.0f, 0.0f), 0.0f);
   dSscanf(argv[2], "%g %g %g %g", &aa.axis.x, &aa.axis.y, &aa.axis.z, &aa.angle);
   aa.angle = mDegToRad(aa.angle);
   return formatReturn(255, "%g %g %g %g %g %g %g", pos.x, pos.y, pos.z, aa.axis.x, aa.axis.y, aa.axis.z, aa.angle);
}

ConsoleFunction(MatrixCreateFromEuler, const char*, 2, 2, "(Vector3F e) Create a matrix from the given rotations.")
{
   // The three angles go to the quaternion without a degree conversion, and AngAxisF then turns it
   // into axis and angle. The position in the result is always zero.
   const AngAxisF aa{QuatF(scanPoint(argv[1]))};
   return formatReturn(255, "0 0 0 %g %g %g %g", aa.axis.x, aa.axis.y, aa.axis.z, aa.angle);
}

ConsoleFunction(MatrixMultiply, const char*, 3, 3, "(Matrix4F left, Matrix4F right) Multiply the two matrices.")
{
   // The arguments are multiplied in the order given, and swapping them generally changes the
   // result.
   const MatrixF product = scanTransform(argv[1]) * scanTransform(argv[2]);
   const Point3F pos = product.getPosition();
   // The rotation is taken out of the product through a quaternion, which yields the (1, 0, 0)
   // axis when there is no rotation, so the normalize below never gets a zero axis.
   AngAxisF aa(product);
   aa.axis.normalize();
   return formatReturn(255, "%g %g %g %g %g %g %g", pos.x, pos.y, pos.z, aa.axis.x, aa.axis.y, aa.axis.z, aa.angle);
}

ConsoleFunction(MatrixMulVector, const char*, 3, 3, "(MatrixF xfrm, Point3F vector) Multiply the vector by the transform.")
{
   Point3F v = scanPoint(argv[2]);
   scanTransform(argv[1]).mulV(v);
   return formatReturn(255, "%g %g %g", v.x, v.y, v.z);
}

ConsoleFunction(MatrixMulPoint, const char*, 3, 3, "(MatrixF xfrm, Point3F pnt) Multiply pnt by xfrm.")
{
   Point3F p = scanPoint(argv[2]);
   scanTransform(argv[1]).mulP(p);
   return formatReturn(255, "%g %g %g", p.x, p.y, p.z);
}

ConsoleFunctionGroupEnd(MatrixMath);

ConsoleFunction(getBoxCenter, const char*, 2, 2, "(Box b) Get the center point of a box.")
{
   // Expects one corner followed by the opposite one: "0 0 0 2 4 6" gives "1 2 3". Numbers missing
   // from the text count as 0.
   F32 v[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
   dSscanf(argv[1], "%g %g %g %g %g %g", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
   return pointText(Point3F((v[0] + v[3]) * 0.5f, (v[1] + v[4]) * 0.5f, (v[2] + v[5]) * 0.5f));
}

//----------------------------------------------------------------------------- random numbers
ConsoleFunctionGroupBegin(RandomNumbers, "Functions relating to the generation of random numbers.");

ConsoleFunction(setRandomSeed, void, 1, 2,
                "(int seed=-1) Set the current random seed. If no seed is provided, then the current time in ms is used.")
{
   S32 seed = (S32)Platform::getRealMilliseconds();
   // argc counts the function name, so 2 means that one seed was given. The clock is used only
   // when the argument is absent; an explicit -1 is taken as the seed -1.
   if (argc == 2)
      seed = dAtoi(argv[1]);
   setGlobalRandomSeed(seed);
}

ConsoleFunction(getRandomSeed, S32, 1, 1, "Return the current random seed.")
{
   return globalRandom.getSeed();
}

// The argument count picks the kind of result: none gives randF's float, one gives a whole number
// from 0 to a, and two give a whole number between them with both ends included.
ConsoleFunction(getRandom, F32, 1, 3, "(int a=1, int b=0)Get a random number between a and b.")
{
   if (argc == 1)
      return globalRandom.randF();
   S32 a = dAtoi(argv[1]);
   if (argc == 2)
   {
      // A negative limit counts as 0, and the remainder by 1 is then 0. A number is still drawn,
      // so the generator advances.
      if (a <= 0)
         a = 0;
      return (F32)(globalRandom.randI() % ((U32)a + 1u));
   }
   S32 b = dAtoi(argv[2]);
   // The limits may come in either order; the span below relies on a being the smaller.
   if (b < a)
   {
      const S32 t = a;
      a = b;
      b = t;
   }
   // Over the whole 32-bit range the span wraps to 0: every value is in range.
   const U32 span = (U32)b - (U32)a + 1u;
   const U32 offset = span == 0 ? globalRandom.randI() : globalRandom.randI() % span;
   // Unsigned arithmetic wraps where signed addition could overflow. For -2 and 3 the span is 6;
   // offset 5 added to 4294967294 wraps to 3, the upper limit.
   return (F32)(S32)((U32)a + offset);
}

ConsoleFunctionGroupEnd(RandomNumbers);

//----------------------------------------------------------------------------- scalars
ConsoleFunctionGroupBegin(GeneralMath,
                          "General math functions. Use these whenever possible, as they'll run much faster than "
                          "script equivalents.");

ConsoleFunction(mSolveQuadratic, const char*, 4, 4,
                "(float a, float b, float c)Solve a quadratic equation of form a*x^2 + b*x + c = 0.\n\n@returns A "
                "triple, contanining: sol x0 x1. sol is the number of solutions (being 0, 1, or 2), and x0 and x1 "
                "are the solutions, if any. Unused x's are undefined.")
{
   // The zeros matter because all the slots are printed whatever the count: a root the solver does
   // not fill in shows as 0. The cubic and quartic versions do the same.
   F32 x[2] = {0.0f, 0.0f};
   const U32 count = mSolveQuadratic(dAtof(argv[1]), dAtof(argv[2]), dAtof(argv[3]), x);
   return formatReturn(ReturnBufferSize, "%d %g %g", (S32)count, x[0], x[1]);
}

ConsoleFunction(mSolveCubic, const char*, 5, 5,
                "(float a, float b, float c, float d)Solve a cubic equation of form a*x^3 + b*x^2 + c*x + d = "
                "0.\n\n@returns A 4-tuple, contanining: sol x0 x1 x2. sol is the number of solutions (being 0, 1, "
                "2, or 3), and x0, x1, x2 are the solutions, if any. Unused x's are undefined.")
{
   F32 x[3] = {0.0f, 0.0f, 0.0f};
   const U32 count = mSolveCubic(dAtof(argv[1]), dAtof(argv[2]), dAtof(argv[3]), dAtof(argv[4]), x);
   return formatReturn(ReturnBufferSize, "%d %g %g %g", (S32)count, x[0], x[1], x[2]);
}

ConsoleFunction(mSolveQuartic, const char*, 6, 6,
                "(float a, float b, float c, float d, float e)Solve a quartic equation of form a*x^4 + b*x^3 + "
                "c*x^2 + d*x + e = 0.\n\n@returns A 5-tuple, contanining: sol x0 x1 x2 x3. sol is the number of "
                "solutions (ranging from 0-4), and x0, x1, x2 and x3 are the solutions, if any. Unused x's are "
                "undefined.")
{
   F32 x[4] = {0.0f, 0.0f, 0.0f, 0.0f};
   // Coefficients go in from the highest power down, and count tells the script how many of the
   // printed roots to read.
   const U32 count =
      mSolveQuartic(dAtof(argv[1]), dAtof(argv[2]), dAtof(argv[3]), dAtof(argv[4]), dAtof(argv[5]), x);
   return formatReturn(ReturnBufferSize, "%d %g %g %g %g", (S32)count, x[0], x[1], x[2], x[3]);
}

ConsoleFunction(mFloor, S32, 2, 2, "(float v) Round v down to the nearest whole number.")
{
   // Returned as an integer through toS32, so huge values stop at the 32-bit limits instead of
   // overflowing.
   return toS32(mFloor(dAtof(argv[1])));
}

ConsoleFunction(mRound, S32, 2, 2, "(float v) Rounds a number")
{
   // Halves go up, not away from zero: 2.5 gives 3 and -2.5 gives -2.
   return toS32(mFloor(dAtof(argv[1]) + 0.5f));
}

ConsoleFunction(mCeil, S32, 2, 2, "(float v) Round v up to the nearest whole number.")
{
   return toS32(mCeil(dAtof(argv[1])));
}

ConsoleFunction(mFloatLength, const char*, 3, 3,
                "(float v, int numDecimals)Return a string containing v formatted with the specified number of "
                "decimal places.")
{
   const S32 decimals = dAtoi(argv[2]);
   char format[] = "%.0f";
   // Overwrites the digit in "%.0f", so 2 makes "%.2f" and 3.14159 prints as "3.14". There is room
   // for one digit only, and a count below 0 or above 9 is replaced by 9.
   format[2] = (char)('0' + (decimals >= 0 && decimals <= 9 ? decimals : 9));
   return formatReturn(ReturnBufferSize, format, dAtof(argv[1]));
}

ConsoleFunction(mAbs, F32, 2, 2, "(float v) Returns the absolute value of the argument.")
{
   return mFabs(dAtof(argv[1]));
}

ConsoleFunction(mFmod, F32, 3, 3, "( float v, float d ) Returns the floating point remainder of v/d.")
{
   return mFmod(dAtof(argv[1]), dAtof(argv[2]));
}

ConsoleFunction(mSqrt, F32, 2, 2, "(float v) Returns the square root of the argument.")
{
   return mSqrt(dAtof(argv[1]));
}

ConsoleFunction(mPow, F32, 3, 3, "(float b, float p) Returns the b raised to the pth power.")
{
   return mPow(dAtof(argv[1]), dAtof(argv[2]));
}

ConsoleFunction(mLog, F32, 2, 2, "(float v) Returns the natural logarithm of the argument.")
{
   return mLog(dAtof(argv[1]));
}

ConsoleFunction(mSin, F32, 2, 2, "(float th) Returns the sine of th, which is in radians.")
{
   return mSin(dAtof(argv[1]));
}

ConsoleFunction(mCos, F32, 2, 2, "(float th) Returns the cosine of th, which is in radians.")
{
   return mCos(dAtof(argv[1]));
}

ConsoleFunction(mTan, F32, 2, 2, "(float th) Returns the tangent of th, which is in radians.")
{
   return mTan(dAtof(argv[1]));
}

ConsoleFunction(mAsin, F32, 2, 2, "(float th) Returns the arc-sine of th, which is in radians.")
{
   // The result is the angle in radians; the argument is a plain ratio, passed on without a clamp
   // to -1..1. The same holds for mAcos.
   return mAsin(dAtof(argv[1]));
}

ConsoleFunction(mAcos, F32, 2, 2, "(float th) Returns the arc-cosine of th, which is in radians.")
{
   return mAcos(dAtof(argv[1]));
}

ConsoleFunction(mAtan, F32, 3, 3,
                "(float rise, float run) Returns the slope in radians (the arc-tangent) of a line with the given rise "
                "and run.")
{
   // Rise and run are passed separately instead of as a quotient, so a run of 0 causes no division
   // here.
   return mAtan(dAtof(argv[1]), dAtof(argv[2]));
}

ConsoleFunction(mRadToDeg, F32, 2, 2, "(float radians) Converts a measure in radians to degrees.")
{
   return mRadToDeg(dAtof(argv[1]));
}

ConsoleFunction(mDegToRad, F32, 2, 2, "(float degrees) Convert a measure in degrees to radians.")
{
   return mDegToRad(dAtof(argv[1]));
}

ConsoleFunction(mClamp, F32, 4, 4, "(float number, float min, float max) Clamp a value between two other values.")
{
   // The value comes first, then the lower and upper limits; nothing here swaps limits given in
   // reverse.
   return mClampF(dAtof(argv[1]), dAtof(argv[2]), dAtof(argv[3]));
}

ConsoleFunction(mSaturate, F32, 2, 2, "(float number) Clamp between 0 and 1")
{
   return mSaturate(dAtof(argv[1]));
}

ConsoleFunction(getMax, F32, 3, 3, "(float number, float number) Return the greater number.")
{
   return getMax(dAtof(argv[1]), dAtof(argv[2]));
}

ConsoleFunction(getMin, F32, 3, 3, "(float number, float number) Return the lesser number.")
{
   return getMin(dAtof(argv[1]), dAtof(argv[2]));
}

ConsoleFunction(mLerp, F32, 4, 4, "(float f0, float f1, float t) Linearly interpolate between f0 and f1 given time t.")
{
   return mLerp(dAtof(argv[1]), dAtof(argv[2]), dAtof(argv[3]));
}

ConsoleFunction(mPi, F32, 1, 1, "() Returns the value of Pi")
{
   return M_PI_F;
}

ConsoleFunction(m2Pi, F32, 1, 1, "() Returns the value of 2*Pi")
{
   return M_2PI_F;
}

ConsoleFunction(mIsPow2, bool, 2, 2, "( int value )Returns true if the value is power of two in size.")
{
   // The cast makes a negative argument a large unsigned number: -1 is tested as 4294967295.
   return isPow2((U32)dAtoi(argv[1]));
}

ConsoleFunctionGroupEnd(GeneralMath);

//----------------------------------------------------------------------------- start-up
ConsoleFunction(mathInit, void, 1, 10,
                "( ... )Install the math library with specified extensions.\n\nPossible parameters are:\n    - "
                "'DETECT' Autodetect math lib settings.\n    - 'C' Enable the C math routines. C routines are always "
                "enabled.\n    - 'FPU' Enable floating point unit routines.\n    - 'MMX' Enable MMX math routines.\n "
                "   - '3DNOW' Enable 3dNow! math routines.\n    - 'SSE' Enable SSE math routines.\n")
{
   if (argc == 1)
   {
      Math::init(0);
      return;
   }
   // DETECT is looked for in a pass of its own, so it wins wherever it stands: "SSE", "DETECT"
   // runs detection and ignores SSE. Names match in any letter case.
   for (S32 i = 1; i < argc; ++i)
      if (dStricmp(argv[i], "DETECT") == 0)
      {
         Math::init(0);
         return;
      }

   static const struct
   {
      const char* name;
      U32 property;
   } extensions[] = {{"C", CPU_PROP_C}, {"FPU", CPU_PROP_FPU}, {"MMX", CPU_PROP_MMX}, {"3DNOW", CPU_PROP_3DNOW},
                     {"SSE", CPU_PROP_SSE}};
   // The C routines are in the set from the start, so a list that names only other extensions, or
   // only unknown ones, still includes them.
   U32 properties = CPU_PROP_C;
   for (S32 i = 1; i < argc; ++i)
   {
      bool known = false;
      for (const auto& e : extensions)
         if (dStricmp(argv[i], e.name) == 0)
         {
            properties |= e.property;
            known = true;
         }
      // An unknown name is reported and skipped, and the rest still count: "sse", "foo" prints one
      // message and then initialises with C and SSE.
      if (!known)
         Con::printf("Error: MathInit(): ignoring unknown math extension '%s'", argv[i]);
   }
   Math::init(properties);
}
