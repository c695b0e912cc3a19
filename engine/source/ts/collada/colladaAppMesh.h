// ColladaAppMesh: one <instance_geometry> or <instance_controller> of a COLLADA node as the shape loader
// sees it: the geometry's primitive lists triangulated into merged vertices (kept below 65536 per draw
// primitive), material bindings, per-vertex streams sampled at a time, and skin and morph controllers.
#pragma once

#include "core/stringTable.h"
#include "ts/collada/colladaExtension.h"
#include "ts/collada/colladaSourceReader.h"
#include "ts/loader/appMesh.h"

#include <unordered_map>

class ColladaAppNode;
class ColladaAppMaterial;
class ColladaPrimitive;

/// The MAYA extras of a <geometry>.
class ColladaExtension_geometry : public ColladaExtension
{
public:
   explicit ColladaExtension_geometry(ColladaDom::Element* geometry);

   bool doubleSided = false;
};

/// The source indices one output vertex was made from; -1 where its primitive has no such input.
struct ColladaVertexTuple
{
   S32 primitive = -1;
   S32 position = -1;
   S32 normal = -1;
   S32 color = -1;
   S32 texCoord = -1;
   S32 texCoord2 = -1;

   bool operator==(const ColladaVertexTuple& other) const = default;
};

/// The readers of one pass over a primitive list's inputs (or a skin's joints and weights).
class ColladaVertexStreams
{
public:
   enum Slot
   {
      Positions,
      Normals,
      Colors,
      TexCoords,
      TexCoords2,
      Joints,
      Weights,
      InvBindMatrices,
      SlotCount
   };

   ColladaSourceReader readers[SlotCount];

   /// Each input's slot by its semantic and set (lowest set first within a semantic's slots); null
   /// where no input fills the slot.
   static void sortInputs(const Vector<ColladaDom::Element*>& inputs, ColladaDom::Element* slots[SlotCount]);
   /// Binds the reader of every slot the inputs fill to its source; the others are left as they were.
   void readInputs(const Vector<ColladaDom::Element*>& inputs);
};

class ColladaAppMesh : public AppMesh
{
public:
   /// The shape's primitive type of indexed triangles, combined with each draw primitive's material.
   static constexpr U32 IndexedTriangles = 0x20000000;

   /// Whether the import names every detail by one fixed size, and that size (set by the scene's
   /// enumeration, read by getName).
   static bool fixedSizeEnabled;
   static S32 fixedSize;

   /// instance: an <instance_geometry> or <instance_controller> of the node.
   ColladaAppMesh(ColladaDom::Element* instance, ColladaAppNode* owner);
   ~ColladaAppMesh() override;
   ColladaAppMesh(const ColladaAppMesh&) = delete;
   ColladaAppMesh& operator=(const ColladaAppMesh&) = delete;

   ColladaAppNode* ownerNode;
   ColladaDom::Element* instanceGeometry = nullptr;
   ColladaDom::Element* instanceController = nullptr;
   ColladaExtension_geometry* geometryExtra = nullptr;
   Vector<ColladaVertexTuple> vertexTuples;
   std::unordered_map<StringTableEntry, U32> boundMaterials;

   const char* getName(bool appendFixedSize = false) override;
   MatrixF getTransform(F32 time) override;
   F32 getVisibility(F32 time) override;
   bool getFloat(const char* property, F32& value) override;
   bool getInt(const char* property, S32& value) override;
   bool getBool(const char* property, bool& value) override;
   bool animatesVisibility(const AppSequence* sequence) override;
   bool animatesMaterialFrame(const AppSequence* sequence) override;
   bool isSkin() override;
   void readSkinData() override;
   void sampleGeometry(F32 time, const MatrixF& transform) override;

   /// Triangulates the geometry's primitive lists into vertexTuples, primitives and indices (once).
   void collectPrimitives(ColladaDom::Element* geometry);
   /// One value per tuple in each list: appended, or (append false) written over the last
   /// vertexTuples.size() entries where the geometry's sources hold the tuple's indices.
   void readVertexData(ColladaDom::Element* geometry, F32 time, const MatrixF& transform, Vector<Point3F>& positions,
                       Vector<Point3F>& normalList, Vector<ColorI>& colorList, Vector<Point2F>& uvs,
                       Vector<Point2F>& uvs2, bool append);
   /// The base geometry blended with the morph's targets by their weights at the time, appended.
   void readMorphVertexData(ColladaDom::Element* morph, F32 time, const MatrixF& transform,
                            Vector<Point3F>& positions, Vector<Point3F>& normalList, Vector<ColorI>& colorList,
                            Vector<Point2F>& uvs, Vector<Point2F>& uvs2);
   /// The index in the imported materials of the material the instance binds to the symbol;
   /// TSMesh::Primitive::NoMaterial when it binds none.
   U32 materialIndexFor(const String& symbol, bool hasSymbol = true);

   /// A reader for each primitive list of the geometry's <mesh> in document order; unsupported lists are
   /// reported when report is set. The caller owns the readers.
   static void makePrimitiveReaders(ColladaDom::Element* geometry, bool report, Vector<ColladaPrimitive*>& out);

private:
   /// The <controller> the instance's url names, or null.
   ColladaDom::Element* controller() const;

   String mName;
};
