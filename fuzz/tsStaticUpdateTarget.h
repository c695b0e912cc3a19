// Fuzz entry point for a static shape's network update: any bytes as the update a new client object reads
// from a server. Besides not crashing: an update taken without a packet error leaves a finite transform
// and scale and one of the four collision types, and the ghost is not added (no file of the game stands
// behind a name from these bytes).
#pragma once

#include "ghostUpdateTarget.h"

#include "V3D/gameFrameworkHooks.h"
#include "V3D/tsStatic.h"

#include <cmath>

inline int fuzzTSStaticUpdateTarget(const uint8_t* data, size_t size)
{
   GameFramework::ServerDataScope reading;
   return fuzzGhostUpdate<TSStatic>(data, size,
                                    [](const TSStatic& ghost)
                                    {
                                       const MatrixF& mat = ghost.getTransform();
                                       const Point3F& scale = ghost.getScale();
                                       bool finite = std::isfinite(scale.x + scale.y + scale.z);
                                       for (U32 i = 0; i < 16; ++i)
                                          finite = finite && std::isfinite(mat[i]);
                                       return finite && ghost.getCollisionType() >= TSStatic::None &&
                                              ghost.getCollisionType() <= TSStatic::VisibleMesh;
                                    });
}
