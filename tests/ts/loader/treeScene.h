// A synthetic scene for the shape loader's tests: nodes and meshes built from tables (names, children,
// transforms, what each geometry sample adds), and a loader that takes the tree as its one branch.
#pragma once

#include "ts/loader/tsShapeLoader.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace loadertest
{
   class TreeMesh : public AppMesh
   {
   public:
      /// A mesh named "empty..." has no primitives and samples no geometry.
      explicit TreeMesh(const char* meshName) : label(meshName)
      {
         if (label.rfind("empty", 0) != 0)
         {
            TSMesh::Primitive triangle;
            triangle.start = 0;
            triangle.count = 3;
            triangle.material = TSMesh::Primitive::Triangles | TSMesh::Primitive::NoMaterial;
            primitives.push_back(triangle);
            indices = {0, 1, 2};
         }
      }
      std::string label;
      F32 visibility = 1.0f;
      bool skin = false;
      MatrixF transform = MatrixF(true);
      /// Points, normals and texture coordinates each sample adds (the first entry for the first sample).
      /// Without entries a sample adds a triangle whose first corner lies at x = detailSize, so that the
      /// mesh can be told apart in a written file.
      std::vector<std::array<S32, 3>> adds;

      const char* getName(bool) override { return label.c_str(); }
      MatrixF getTransform(F32) override { return transform; }
      F32 getVisibility(F32) override { return visibility; }
      bool isSkin() override { return skin; }
      void sampleGeometry(F32, const MatrixF& t) override
      {
         if (primitives.empty())
            return;
         if (adds.empty())
         {
            const Point3F corners[3] = {Point3F(F32(detailSize), 0.0f, 0.0f), Point3F(0.0f, 1.0f, 0.0f),
                                        Point3F(0.0f, 0.0f, 1.0f)};
            for (const Point3F& corner : corners)
            {
               Point3F moved;
               t.mulP(corner, &moved);
               points.push_back(moved);
               normals.push_back(Point3F(0.0f, 0.0f, 1.0f));
               texCoords.push_back(Point2F(corner.y, corner.z));
            }
            return;
         }
         const std::array<S32, 3> add = adds.front();
         adds.erase(adds.begin());
         for (S32 i = 0; i < add[0]; ++i)
            points.push_back(Point3F(0.0f, 0.0f, 0.0f));
         for (S32 i = 0; i < add[1]; ++i)
            normals.push_back(Point3F(0.0f, 0.0f, 1.0f));
         for (S32 i = 0; i < add[2]; ++i)
            texCoords.push_back(Point2F(0.0f, 0.0f));
      }
      bool getFloat(const char*, F32&) override { return false; }
      bool getInt(const char*, S32&) override { return false; }
      bool getBool(const char*, bool&) override { return false; }
      void readSkinData() override {}
   };

   /// A node built from a table: its name, mesh names and children.
   class TreeNode : public AppNode
   {
   public:
      TreeNode(const char* nodeName, std::vector<const char*> meshNames, std::vector<TreeNode*> children)
         : mMeshNames(std::move(meshNames)), mChildren(std::move(children))
      {
         setString(name, nodeName);
      }
      void collectMeshes() override
      {
         for (const char* m : mMeshNames)
            meshes.push_back(new TreeMesh(m));
         mMeshNames.clear();
      }
      void collectChildren() override
      {
         for (TreeNode* c : mChildren)
            childNodes.push_back(c);
         mChildren.clear();
      }
      ~TreeNode() override
      {
         for (TreeNode* c : mChildren)
            delete c;
      }
      /// The world transform at time 0, and at every other time unless `moved` is set.
      MatrixF world = MatrixF(true);
      bool hasMoved = false;
      MatrixF moved = MatrixF(true);
      /// When set, the world transform at every time.
      std::function<MatrixF(F32)> motion;
      MatrixF getTransform(F32 time) override
      {
         if (motion)
            return motion(time);
         return time != 0.0f && hasMoved ? moved : world;
      }
      /// Bones are told by name, as a scene matches a skin's joints to its nodes.
      bool isSameNode(AppNode* other) override { return std::string(other->getName()) == name; }
      bool isTransformAnimated(const AppSequence*) override { return hasMoved || bool(motion); }
      const char* getName() override { return name; }
      const char* getParentName() override { return ""; }
      bool getFloat(const char*, F32&) override { return false; }
      bool getInt(const char*, S32&) override { return false; }
      bool getBool(const char*, bool&) override { return false; }
      bool isTopLevel() override { return true; }

   private:
      std::vector<const char*> mMeshNames;
      std::vector<TreeNode*> mChildren;
   };

   /// A clip from a table: name, times, flags and triggers.
   class TreeSequence : public AppSequence
   {
   public:
      std::string label = "walk";
      F32 start = 0.0f;
      F32 end = 1.0f;
      U32 flags = 0;
      F32 referenceTime = 0.0f;
      std::vector<TSShape::Trigger> triggers;
      const char* getName() const override { return label.c_str(); }
      F32 getStart() const override { return start; }
      F32 getEnd() const override { return end; }
      U32 getFlags() const override { return flags; }
      F32 getBlendReferenceTime() const override { return referenceTime; }
      S32 getTriggerCount() override { return S32(triggers.size()); }
      void getTrigger(S32 index, TSShape::Trigger& trigger) override { trigger = triggers[index]; }
   };

   class TreeMaterial : public AppMaterial
   {
   public:
      TreeMaterial(const char* materialName, U32 materialFlags, F32 materialReflectance) : label(materialName)
      {
         flags = materialFlags;
         reflectance = materialReflectance;
      }
      std::string label;
      String getName() const override { return label.c_str(); }
   };

   class TreeLoader : public TSShapeLoader
   {
   public:
      TreeNode* root = nullptr;
      /// A root named "bounds" (optional), the clips and the materials the scene holds (all owned once
      /// the scene is enumerated).
      TreeNode* bounds = nullptr;
      std::vector<AppSequence*> clips;
      std::vector<AppMaterial*> materials;
      Point3F offset = Point3F(0.0f, 0.0f, 0.0f);
      void enumerateScene() override
      {
         if (bounds)
            addSceneRoot(bounds);
         addSceneRoot(root);
         for (AppSequence* clip : clips)
            sequenceList.push_back(clip);
         for (AppMaterial* material : materials)
            importedMaterials.push_back(material);
      }
      bool ignoreName(const String& n) override { return n.equal("skipMe"); }
      void computeShapeOffset() override { shapeOffset = offset; }
      const Subshape& subshape() const { return *subshapes[0]; }
      const Vector<AppNode*>& nodes() const { return nodeList; }
      const Vector<AppMesh*>& meshes() const { return meshList; }
      void sampleAgain(const TSShape::Object& o, F32 t) { sampleObjectGeometry(o, t, true, true); }
      MatrixF localAt(S32 node, F32 t) { return getLocalTransform(nodeList[node], t); }
   };
}
