// Reference cases computed by numpy (tests/math/numpyReference.py), run once per test program.
#pragma once

#include "math/mMatrix.h"

#include <string>
#include <vector>

struct ReferenceCase
{
   std::vector<double> in;
   std::vector<double> out;
};

/// Every case of the given kind; fails the calling test when the script cannot run.
const std::vector<ReferenceCase>& referenceCases(const std::string& kind);

/// A MatrixF from 16 row-major values starting at values[first].
MatrixF matrixFrom(const std::vector<double>& values, size_t first = 0);
