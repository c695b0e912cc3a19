// COLLADA tests' common ground: documents written by the fixture scripts under tests/ts/collada, and
// elements found in them by id.
#pragma once

#include "../shapeTestSupport.h"
#include "ts/collada/colladaAppMesh.h"
#include "ts/collada/colladaAppNode.h"
#include "ts/collada/colladaDom.h"
#include "ts/loader/tsShapeLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace colladatest
{
   /// The document a fixture script prints for the argument (parsed under "<argument>.dae").
   inline std::unique_ptr<ColladaDom::Document> fixture(const char* script, const char* argument)
   {
      const std::string text = shapetest::python(std::string("collada/") + script, {argument});
      return ColladaDom::Document::fromText(std::string(argument) + ".dae", text);
   }

   /// The element of that id at or below element, depth first; null when there is none.
   inline ColladaDom::Element* findById(ColladaDom::Element* element, const char* id)
   {
      String value;
      if (ColladaDom::attribute(element, "id", value) && value.equal(id))
         return element;
      Vector<ColladaDom::Element*> children;
      ColladaDom::children(element, children);
      for (ColladaDom::Element* child : children)
         if (ColladaDom::Element* found = findById(child, id))
            return found;
      return nullptr;
   }

   /// A document of meshFixtures.py and the scene nodes its tests read meshes from; the imported
   /// materials are deleted with it.
   class MeshDocument
   {
   public:
      ~MeshDocument()
      {
         roots.clear();
         for (AppMaterial* material : TSShapeLoader::importedMaterials)
            delete material;
         TSShapeLoader::importedMaterials.clear();
      }

      void load(const char* which)
      {
         roots.clear();
         text = shapetest::python("collada/meshFixtures.py", {which});
         document = ColladaDom::Document::fromText(std::string(which) + ".dae", text);
         ASSERT_TRUE(document);
         scene = ColladaDom::firstChild(ColladaDom::firstChild(document->root(), "library_visual_scenes"),
                                        "visual_scene");
         ASSERT_TRUE(scene);
      }

      /// The first mesh of the scene node of that id (under a node over its parent element when it has
      /// one), sampled once at its own transform, which becomes its sample transform.
      ColladaAppMesh* sampled(const char* id)
      {
         ColladaDom::Element* element = findById(scene, id);
         EXPECT_TRUE(element) << id;
         ColladaAppNode* parent = nullptr;
         if (ColladaDom::Element* above = ColladaDom::parent(element); ColladaDom::isNamed(above, "node"))
         {
            roots.push_back(std::make_unique<ColladaAppNode>(above, nullptr));
            parent = roots.back().get();
         }
         roots.push_back(std::make_unique<ColladaAppNode>(element, parent));
         ColladaAppNode* node = roots.back().get();
         EXPECT_GT(node->getMeshCount(), 0) << id;
         ColladaAppMesh* mesh = static_cast<ColladaAppMesh*>(node->getMesh(0));
         if (mesh)
         {
            mesh->sampleTransform = mesh->getTransform(0.0f);
            mesh->sampleGeometry(0.0f, mesh->sampleTransform);
            mesh->pointsPerFrame = S32(mesh->points.size());
         }
         return mesh;
      }

      std::string text;
      std::unique_ptr<ColladaDom::Document> document;
      ColladaDom::Element* scene = nullptr;
      std::vector<std::unique_ptr<ColladaAppNode>> roots;
   };
}
