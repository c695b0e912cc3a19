// Reference cases computed by numpy scripts under tests/ (tests/math/numpyReference.py by default), each run
// once per test program.
#pragma once

#include "math/mMatrix.h"

#include <map>
#include <string>
#include <vector>

struct ReferenceCase
{
   std::vector<double> in;
   std::vector<double> out;
};

/// The cases of a reference script's output, "kind | inputs | outputs" a line, by kind; other lines are
/// skipped.
std::map<std::string, std::vector<ReferenceCase>> parseReferenceCases(const std::string& text);

/// Every case of the given kind printed by the script (a path below tests/); fails the calling test when the
/// script cannot run.
const std::vector<ReferenceCase>& referenceCases(const std::string& kind,
                                                 const std::string& script = "math/numpyReference.py");

/// A MatrixF from 16 row-major values starting at values[first].
MatrixF matrixFrom(const std::vector<double>& values, size_t first = 0);
