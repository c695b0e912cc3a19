// SceneMatrices: the matrix set a render pass keeps and its bins hand to material instances: the object,
// view and projection of the draw at hand, their products computed when a material asks for them, and the
// scene's own view and projection to return to after a draw that used others.
#pragma once

#include "math/mMatrixSet.h"

class SceneMatrices : public MatrixSet
{
};
