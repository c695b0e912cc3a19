// The whole math library's value types and the routine table in one include.
#pragma once

#include "math/mAngAxis.h"
#include "math/mBox.h"
#include "math/mConstants.h"
#include "math/mMathFn.h"
#include "math/mMathRoutines.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"
#include "math/mPoint.h"
#include "math/mQuat.h"
#include "math/mRect.h"
