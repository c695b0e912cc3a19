// AppMesh: one mesh of an imported scene, as the shape loader sees it: sampled geometry per frame, skin
// influences and the flags the shape's mesh takes.
#pragma once

#include "core/color.h"
#include "math/mMatrix.h"
#include "math/mPoint.h"
#include "ts/tsMesh.h"

class AppNode;
class AppSequence;

class AppMesh
{
public:
   Vector<Point3F> points;
   Vector<Point3F> normals;
   Vector<Point2F> texCoords;
   Vector<Point2F> texCoords2;
   Vector<ColorI> colors;
   Vector<TSMesh::Primitive> primitives;
   Vector<U32> indices;

   Vector<F32> weights;
   Vector<S32> influenceVertices;
   Vector<S32> influenceBones;
   Vector<S32> boneNodes;
   Vector<MatrixF> bindTransforms;
   Vector<Point3F> restPoints;
   Vector<Point3F> restNormals;
   Vector<AppNode*> bones;

   U32 flags = 0;
   S32 pointsPerFrame = 0;
   S32 frameCount = 0;
   S32 materialFrameCount = 0;
   S32 detailSize = 0;
   MatrixF sampleTransform;

   virtual ~AppMesh();

   /// With appendFixedSize set, an import that uses one fixed detail size has it appended to the name.
   virtual const char* getName(bool appendFixedSize = false) = 0;
   virtual MatrixF getTransform(F32 time) = 0;
   virtual F32 getVisibility(F32 time) = 0;
   virtual bool getFloat(const char* property, F32& value) = 0;
   virtual bool getInt(const char* property, S32& value) = 0;
   virtual bool getBool(const char* property, bool& value) = 0;
   virtual bool animatesVisibility(const AppSequence* sequence) { (void)sequence; return false; }
   virtual bool animatesMaterialFrame(const AppSequence* sequence) { (void)sequence; return false; }
   virtual bool animatesGeometry(const AppSequence* sequence) { (void)sequence; return false; }
   virtual bool isBillboard();
   virtual bool isBillboardZAxis();
   virtual bool isSkin() { return false; }
   virtual void readSkinData() = 0;
   /// Appends the geometry at a time, transformed by the matrix, to the per-vertex lists.
   virtual void sampleGeometry(F32 time, const MatrixF& transform) { (void)time; (void)transform; }

   /// A new shape mesh (a skinned one for a skin) holding the sampled lists, flags and frame counts.
   TSMesh* createTSMesh();
};
