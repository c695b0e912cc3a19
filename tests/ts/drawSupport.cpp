// Shape drawing tests' common ground.
#include "drawSupport.h"

#include "rigSupport.h"

#include "gfx/D3D9/recording/recordingResources.h"
#include "support/runTool.h"
#include "ts/tsMaterialList.h"
#include "ts/tsSortedMesh.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace drawtest
{
   // Builds shape meshes in memory, reads back the bytes a recording buffer stored, and turns
   // numbers and attributes into text. makeMesh fills every attribute and ends in layOutMesh;
   // boxMesh instead goes through boxGeometry and finishMesh, and billboardBoxShape wraps its
   // result in a shape with a billboard detail. DrawTest puts a CapturingPass on top of its scene
   // graph: view makes states over that graph, and take empties the list the pass has gathered.
   // Both need a SetUp that ran to its end, since it creates the graph and the pass.
   std::vector<U8> vertexBytes(const GFXVertexBufferHandleBase& handle)
   {
      auto* buffer = handle.isNull() ? nullptr : static_cast<GFXD3D9VertexBuffer*>(handle.getPointer());
      auto* recording = buffer ? dynamic_cast<RecordingVertexBuffer*>(buffer->vb) : nullptr;
      return recording ? recording->store.bytes : std::vector<U8>();
   }

   std::vector<U8> indexBytes(const GFXPrimitiveBufferHandle& handle)
   {
      // An empty handle, a null ib and an ib of another class all end as null here, so each gives
      // an empty vector. The static_cast is unchecked and relies on the handle holding a Direct3D
      // 9 buffer.
      auto* buffer = handle.isNull() ? nullptr : static_cast<GFXD3D9PrimitiveBuffer*>(handle.getPointer());
      auto* recording = buffer ? dynamic_cast<RecordingIndexBuffer*>(buffer->ib) : nullptr;
      return recording ? recording->store.bytes : std::vector<U8>();
   }

   std::string hex(const U8* bytes, size_t count)
   {
      std::string out;
      // Two digits and the terminator. Bytes are padded, so 10 becomes "0a" and the text is
      // exactly twice as long as the count.
      char pair[3];
      for (size_t i = 0; i < count; ++i)
      {
         std::snprintf(pair, sizeof(pair), "%02x", bytes[i]);
         out += pair;
      }
      return out;
   }

   void makeShapeLayout(GFXVertexLayout& layout, bool wide)
   {
      layout.clear();
      // The elements take 12 + 4 + 12 + 12 + 8 = 48 bytes, and the wide ones add 8 + 4 + 4 to make
      // 64. layOutMesh sets the same two sizes by hand, so a change here has to be matched there.
      layout.addElement("POSITION", GFXDeclType_Float3, 0);
      layout.addElement("TANGENTW", GFXDeclType_Float, 3);
      layout.addElement("NORMAL", GFXDeclType_Float3, 0);
      layout.addElement("TANGENT", GFXDeclType_Float3, 0);
      layout.addElement("TEXCOORD", GFXDeclType_Float2, 0);
      if (wide)
      {
         layout.addElement("TEXCOORD", GFXDeclType_Float2, 1);
         layout.addElement("COLOR", GFXDeclType_Color, 0);
         layout.addElement("TEXCOORD", GFXDeclType_Float, 2);
      }
   }

   void layOutMesh(TSMesh& mesh, U32 n, const GFXVertexLayout& layout, bool wide)
   {
      mesh.frameCount = 1;
      mesh.materialFrameCount = 1;
      mesh.verticesPerFrame = S32(n);
      mesh.computeBounds();
      // Only the address is kept, so the layout must live as long as the mesh uses it.
      mesh.vertexLayout = &layout;
      mesh.vertexSize = wide ? 64 : 48;
   }

   std::unique_ptr<TSMesh> makeMesh(U32 n, bool wide, const GFXVertexLayout& layout,
                                    const std::vector<TSMesh::Primitive>& primitives, const std::vector<U32>& indices,
                                    bool sorted)
   {
      std::unique_ptr<TSMesh> mesh(sorted ? new TSSortedMesh : new TSMesh);
      // Sized once: the vectors grow in small steps, and large meshes would be copied thousands of times.
      mesh->positions.setSize(n);
      mesh->normals.setSize(n);
      mesh->tangents.setSize(n);
      mesh->texCoords.setSize(n);
      // A narrow mesh keeps these two empty, and describeAttributes then writes them as empty
      // arrays.
      mesh->texCoords2.setSize(wide ? n : 0);
      mesh->colors.setSize(wide ? n : 0);
      for (U32 i = 0; i < n; ++i)
      {
         const F32 f = F32(i);
         // Vertex 4, for example, lies at (4, 2, 1) with texture coordinates (0.5, 0.75).
         mesh->positions[i] = Point3F(f, 0.5f * f, 2.0f - 0.25f * f);
         mesh->normals[i] = Point3F(0.0f, 0.6f, 0.8f);
         // The sign in w alternates, so a mesh of two or more vertices has both signs.
         mesh->tangents[i] = Point4F(1.0f, 0.0f, 0.0f, i % 2 ? -1.0f : 1.0f);
         mesh->texCoords[i] = Point2F(f / 8.0f, 1.0f - f / 16.0f);
         if (wide)
         {
            mesh->texCoords2[i] = Point2F(0.125f * f, 3.0f);
            // The casts wrap at 256: vertex 56 gets blue 0, and the colours repeat from vertex 256
            // on.
            mesh->colors[i] = ColorI(U8(10 + i), U8(100 + i), U8(200 + i), U8(255 - i));
         }
      }
      for (const TSMesh::Primitive& p : primitives)
         mesh->primitives.push_back(p);
      for (U32 index : indices)
         mesh->indices.push_back(index);
      // This comes last because the bounds are computed from the positions filled above.
      layOutMesh(*mesh, n, layout, wide);
      return mesh;
   }

   std::string describeAttributes(const TSMesh& mesh)
   {
      std::ostringstream out;
      out.precision(9);
      out << "{\"size\": " << mesh.vertexSize;
      // Each list starts with a comma because the size is already written before it. The item
      // callback turns one index into JSON text, and a count of zero leaves an empty array.
      auto list = [&](const char* name, U32 count, auto item)
      {
         out << ", \"" << name << "\": [";
         for (U32 i = 0; i < count; ++i)
            out << (i ? ", " : "") << item(i);
         out << "]";
      };
      list("positions", mesh.positions.size(), [&](U32 i) { return json(mesh.positions[i]); });
      list("normals", mesh.normals.size(), [&](U32 i) { return json(mesh.normals[i]); });
      // Passing the address of x with a count relies on the components lying next to each other as
      // floats.
      list("tangents", mesh.tangents.size(), [&](U32 i) { return json(&mesh.tangents[i].x, 4); });
      list("texCoords", mesh.texCoords.size(), [&](U32 i) { return json(&mesh.texCoords[i].x, 2); });
      list("texCoords2", mesh.texCoords2.size(), [&](U32 i) { return json(&mesh.texCoords2[i].x, 2); });
      list("colors", mesh.colors.size(),
           [&](U32 i)
           {
              const ColorI& c = mesh.colors[i];
              // to_string takes each channel as an integer, where streaming a U8 would print it as
              // a character.
              return "[" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue) +
                     ", " + std::to_string(c.alpha) + "]";
           });
      out << "}";
      return out.str();
   }

   std::string json(const F32* values, size_t count)
   {
      std::ostringstream out;
      // Nine significant digits bring any finite 32-bit float back unchanged. Infinities and NaN
      // have no JSON form, so the values have to be finite.
      out.precision(9);
      out << "[";
      for (size_t i = 0; i < count; ++i)
         out << (i ? ", " : "") << values[i];
      out << "]";
      return out.str();
   }

   std::string json(const MatrixF& m)
   {
      return json(m.m, 16);
   }

   std::string json(const Point3F& p)
   {
      return json(&p.x, 3);
   }

   std::vector<double> numbers(const std::string& text)
   {
      std::istringstream in(text);
      std::vector<double> out;
      double v;
      // Reading stops at the first text that is no number, without an error: "1 2 x 3" gives 1 and
      // 2.
      while (in >> v)
         out.push_back(v);
      return out;
   }

   void boxGeometry(const Point3F& lo, const Point3F& hi, Vector<Point3F>& points, Vector<Point3F>& normals,
                    Vector<U32>& indices)
   {
      // Bit 0 of the corner number picks x, bit 1 y and bit 2 z, so corner 5 is (hi.x, lo.y,
      // hi.z).
      const auto corner = [&](int i) { return Point3F(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z); };
      // Faces clockwise seen from outside, as the bins cull: counter-clockwise triangles are the back.
      const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
      // Row f is the outward normal of row f in faces, so the two tables must keep the same order.
      const Point3F facing[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
      for (int f = 0; f < 6; ++f)
      {
         // Indices count from what the vectors already hold, so a second box appended to the same
         // ones starts at 24 and leaves the first intact.
         const U32 base = points.size();
         for (int k = 0; k < 4; ++k)
         {
            points.push_back(corner(faces[f][k]));
            // Corners are repeated for each face rather than shared, which lets every face keep
            // its own flat normal.
            normals.push_back(facing[f]);
         }
         // Both triangles share the diagonal from 0 to 2 and keep the winding of the face: with
         // base 4 they are 4 5 6 and 4 6 7.
         for (U32 k : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(base + k);
      }
   }

   void finishMesh(TSMesh& mesh, U32 material, U32 vertices)
   {
      TSMesh::Primitive prim;
      prim.start = 0;
      // The count is read now, so the indices must be complete before this call; later ones would
      // lie outside the primitive.
      prim.count = S32(mesh.indices.size());
      // The material index shares one value with the primitive type, so it must not reach into the
      // type's bits.
      prim.material = TSMesh::Primitive::Triangles | material;
      mesh.primitives.push_back(prim);
      mesh.texCoords.setSize(vertices);
      for (Point2F& uv : mesh.texCoords)
         uv.set(0, 0);
      mesh.frameCount = 1;
      mesh.materialFrameCount = 1;
      mesh.verticesPerFrame = S32(vertices);
   }

   TSMesh* boxMesh(const Point3F& lo, const Point3F& hi, U32 material)
   {
      TSMesh* mesh = new TSMesh;
      boxGeometry(lo, hi, mesh->positions, mesh->normals, mesh->indices);
      finishMesh(*mesh, material, mesh->positions.size());
      mesh->computeBounds();
      mesh->createTangents(mesh->positions, mesh->normals);
      return mesh;
   }

   std::unique_ptr<TSShape> billboardBoxShape(const Point3F& lo, const Point3F& hi, const char* material,
                                              U32 equator, U32 polar, F32 polarAngle, bool poles, S32 dimension)
   {
      rigtest::Rig rig;
      rig.node(-1);
      rig.object(0, {boxMesh(lo, hi, 0)});
      rig.detail(rig.subshape(), 0, 64.0f);
      rig.detail(-1, -1, 8.0f);
      std::unique_ptr<TSShape> shape = rig.build();
      // Index 1 is the second detail added above, the one with subshape -1; the box itself is
      // detail 0.
      TSShape::Detail& billboard = shape->details[1];
      billboard.imposterEquatorSteps = S32(equator);
      billboard.imposterPolarSteps = S32(polar);
      billboard.imposterPolarAngle = polarAngle;
      billboard.imposterIncludePoles = poles ? 1 : 0;
      billboard.imposterDimension = dimension;
      billboard.imposterDetailLevel = 0;
      shape->bounds = Box3F(lo, hi);
      shape->center = shape->bounds.getCenter();
      // Half the diagonal: a box from (-1, -1, 0) to (1, 1, 2) gets about 1.732.
      shape->radius = (hi - lo).len() * 0.5f;
      // The shape holds a raw pointer, so the old list is deleted before it is replaced. The box's
      // material index 0 then means the one name pushed here.
      delete shape->materialList;
      shape->materialList = new TSMaterialList;
      shape->materialList->push_back(material, 0);
      return shape;
   }

   void savePicture(const U8* pixels, U32 width, U32 height, const char* order, const std::string& name)
   {
      const char* dir = std::getenv("SKELMORE_SHAPE_PIXELS_DIR");
      if (!dir)
         return;
      const std::string raw = std::string(dir) + "/" + name + ".raw";
      // Each letter of the order stands for one 8-bit channel, so its length is the bytes per
      // pixel: 320 x 240 in "bgra" is 307200 bytes.
      const size_t bytes = size_t(width) * height * std::strlen(order);
      // The stream is a temporary that closes at the end of this statement, so the file is
      // complete before the converter opens it.
      std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(pixels), std::streamsize(bytes));
      runTool({"/usr/bin/convert", "-size", std::to_string(width) + "x" + std::to_string(height), "-depth", "8",
               std::string(order) + ":" + raw, "-scale", "800%", std::string(dir) + "/" + name + ".png"});
      std::remove(raw.c_str());
   }

   void DrawTest::SetUp()
   {
      OffscreenBinTest::SetUp();
      // A skip or fatal failure in the base only returns from its own SetUp, so it has to be
      // checked here. capturing then stays null, which TearDown relies on.
      if (IsSkipped() || HasFatalFailure())
         return;
      graph.reset(new SceneGraph(true));
      capturing = new CapturingPass;
      capturing->registerObject();
      graph->pushRenderPass(capturing);
   }

   void DrawTest::TearDown()
   {
      if (capturing)
      {
         // The pass leaves the graph before it is deleted, or the graph would keep a pointer to a
         // dead object.
         if (graph)
            graph->popRenderPass();
         capturing->deleteObject();
      }
      capturing = nullptr;
      OffscreenBinTest::TearDown();
   }

   SceneState* DrawTest::view(const Point3F& camera)
   {
      MatrixF transform(true);
      transform.setPosition(camera);
      Frustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 1000.0f, transform);
      states.emplace_back(new SceneState(nullptr, graph.get(), SceneState::DiffusePass, 0, frustum, RectI(0, 0, 320, 240),
                                         true, false));
      // The list holds owning pointers, so a returned state stays valid when further views are
      // added.
      return states.back().get();
   }

   std::vector<RenderInst*> DrawTest::take()
   {
      std::vector<RenderInst*> out;
      // The swap leaves the pass with an empty list, so the next take returns only later
      // instances. The pointers are handed over without ownership.
      out.swap(capturing->offered);
      return out;
   }
}
