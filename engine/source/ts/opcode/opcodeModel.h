// Opcode::Model: a bounding-volume tree over one mesh's triangles, built once and then only read by the
// box and ray colliders. One triangle per leaf; each inner node splits its triangles at the median of
// their centres along the longest axis of their spread, so the tree is balanced whatever the mesh.
#pragma once

#include "core/util/tVector.h"
#include "math/mPoint3.h"
#include "ts/opcode/opcodeMeshInterface.h"

namespace Opcode
{
   class Model
   {
   public:
      /// 32 bytes: an inner node's left child is the next node and its right child the node named by
      /// right; a leaf holds one triangle.
      struct Node
      {
         Point3F min;
         U32 right;
         Point3F max;
         U32 triangle;

         bool isLeaf() const { return triangle != NoTriangle; }
      };
      static constexpr U32 NoTriangle = 0xFFFFFFFFu;

      /// Builds the tree over the mesh, which must outlive the model. False, leaving no tree, for a mesh
      /// whose records name points it does not have. A mesh without triangles gives an empty tree.
      bool build(const MeshInterface& mesh);
      bool isBuilt() const { return mMesh != nullptr; }
      const MeshInterface* getMeshInterface() const { return mMesh; }
      /// The nodes, root first; empty for a mesh without triangles.
      const Vector<Node>& getNodes() const { return mNodes; }

   private:
      const MeshInterface* mMesh = nullptr;
      Vector<Node> mNodes;
   };
   static_assert(sizeof(Model::Node) == 32, "nodes are 32 bytes");
}
