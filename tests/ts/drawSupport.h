// Shape drawing tests' common ground: the PC Direct3D 9 device on the recording back end with a scene graph
// whose top render pass keeps every instance it is offered, the bytes a recording buffer holds, meshes
// built in memory with every vertex attribute, and numbers as JSON for the python references.
#pragma once

#include "../sceneGraph/renderInstance/offscreenBinFixture.h"
#include "gfx/D3D9/gfxD3D9Buffers.h"
#include "gfx/gfxVertexLayout.h"
#include "ts/tsMesh.h"
#include "ts/tsShape.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace drawtest
{
   /// A render pass that keeps what it is offered instead of handing it to bins.
   class CapturingPass : public RenderPassManager
   {
   public:
      void addInst(RenderInst* inst) override { offered.push_back(inst); }
      std::vector<RenderInst*> offered;
   };

   /// The bytes of the recording buffer behind a handle (empty without one).
   std::vector<U8> vertexBytes(const GFXVertexBufferHandleBase& handle);
   std::vector<U8> indexBytes(const GFXPrimitiveBufferHandle& handle);
   std::string hex(const U8* bytes, size_t count);

   /// The shape vertex layout of 48- or 64-byte records.
   void makeShapeLayout(GFXVertexLayout& layout, bool wide);

   /// One frame of the mesh's n vertices, its bounds from them, laid out for 48- or 64-byte records.
   void layOutMesh(TSMesh& mesh, U32 n, const GFXVertexLayout& layout, bool wide);
   /// A mesh of n vertices on a line with every attribute filled from its index (second coordinates and
   /// colours with wide), tangents given rather than computed, and the primitives given; laid out and
   /// prepared for the layout; a sorted mesh with sorted.
   std::unique_ptr<TSMesh> makeMesh(U32 n, bool wide, const GFXVertexLayout& layout,
                                    const std::vector<TSMesh::Primitive>& primitives, const std::vector<U32>& indices,
                                    bool sorted = false);
   /// The mesh's attributes in drawReference.py's terms (before prepareVertexArray releases them).
   std::string describeAttributes(const TSMesh& mesh);

   /// The 24 corners (four a face, with the face's normal) and 12 triangles of a box, appended.
   void boxGeometry(const Point3F& lo, const Point3F& hi, Vector<Point3F>& points, Vector<Point3F>& normals,
                    Vector<U32>& indices);
   /// One triangle-list primitive of the material over the mesh's indices, zero texture coordinates and
   /// one frame of the vertices.
   void finishMesh(TSMesh& mesh, U32 material, U32 vertices);
   /// A rigid box mesh with bounds and tangents, as importers make one.
   TSMesh* boxMesh(const Point3F& lo, const Point3F& hi, U32 material);

   /// A shape of one box of the material (index 0 of a one-name list) on its root node at detail 0, and
   /// a billboard detail with the imposter settings; bounds, centre and radius those of the box.
   std::unique_ptr<TSShape> billboardBoxShape(const Point3F& lo, const Point3F& hi, const char* material,
                                              U32 equator, U32 polar, F32 polarAngle, bool poles, S32 dimension);

   /// For a look at what a pixel test drew: with SKELMORE_SHAPE_PIXELS_DIR set, the pixels (ImageMagick's
   /// "bgra", "rgba" or "rgb" order) are written there as <name>.png, eight times enlarged.
   void savePicture(const U8* pixels, U32 width, U32 height, const char* order, const std::string& name);

   /// Numbers as a JSON array.
   std::string json(const F32* values, size_t count);
   std::string json(const MatrixF& m);
   std::string json(const Point3F& p);
   /// Whitespace-separated numbers of a text.
   std::vector<double> numbers(const std::string& text);

   /// The recording device with a 320 x 240 window, a client-side scene graph whose top pass captures, and
   /// a diffuse scene state over it.
   class DrawTest : public offscreenTest::OffscreenBinTest
   {
   protected:
      void SetUp() override;
      void TearDown() override;
      /// A diffuse state over the scene graph with the camera at a position.
      SceneState* view(const Point3F& camera = Point3F(0, 0, 0));
      /// The instances offered since the last take.
      std::vector<RenderInst*> take();

      CapturingPass* capturing = nullptr;
   };
}
