// Fuzz entry point for the COLLADA readers: any bytes as a document, repaired as an import repairs it,
// every element through the DOM
// adapter, every <source> bound and read, every element's profile extras looked up, and every animation's
// channels attached and evaluated (on their own and as the animated values of their elements), and every
// animation clip read as a sequence, every image's path and effect's textures looked up, and every <node>
// read as a scene node with its properties, transforms and a bounded walk of its children, and every
// <material> read with its texture transform and written as a materials script block, and every mesh of
// those nodes sampled twice, with its skin read.
//
// Besides not crashing or leaking: a read past an accessor's groups gives the read's default, a string
// past an array is empty, every sample of a mesh appends one position per vertex, every index names a
// vertex, and every kept skin influence names a joint.
#pragma once

#include "ts/collada/colladaDom.h"
#include "ts/collada/colladaAnimatedValue.h"
#include "core/stream/memStream.h"
#include "ts/collada/colladaAppMaterial.h"
#include "ts/collada/colladaAppMesh.h"
#include "ts/collada/colladaAppNode.h"
#include "ts/collada/colladaAppSequence.h"
#include "ts/collada/colladaExtension.h"
#include "ts/collada/colladaPrimitive.h"
#include "ts/collada/colladaShapeLoader.h"
#include "ts/collada/colladaUtils.h"
#include "ts/collada/colladaSourceReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace colladafuzz
{
   class AnyExtension : public ColladaExtension
   {
   public:
      void readAll()
      {
         bool flag;
         S32 number;
         F32 real;
         String text;
         readParam("double_sided", flag, false);
         readParam("wrapU", number, 1);
         readParam("repeatU", real, 1.0f);
         readParam("label", text, "");
      }
   };

   /// Reads every group of a source (a bounded number of them) and the groups just outside it.
   inline bool readSource(ColladaDom::Element* element)
   {
      static const char* const names[] = {"X", "Y", "Z", ""};
      for (const char* const* list : {static_cast<const char* const*>(nullptr), names})
      {
         ColladaSourceReader reader;
         reader.bind(element, list);
         const S32 last = reader.count() < 64 ? reader.count() : 64;
         for (S32 i = -1; i <= last; ++i)
         {
            reader.floatAt(i);
            reader.point2At(i);
            reader.point3At(i);
            reader.colorAt(i);
            reader.matrixAt(i);
            reader.stringAt(i);
         }
         const S32 outside = reader.count();
         if (reader.valuesAt(outside) || reader.valuesAt(-1) || reader.point3At(outside) != Point3F(1, 0, 0) ||
             std::strcmp(reader.stringAt(outside), "") != 0)
            return false;
      }
      return true;
   }

   /// Samples a mesh as the shape loader does (twice, then its skin); false when it broke a promise.
   inline bool readMesh(AppMesh& appMesh)
   {
      ColladaAppMesh& mesh = static_cast<ColladaAppMesh&>(appMesh);
      mesh.sampleTransform = mesh.getTransform(0.0f);
      mesh.sampleGeometry(0.0f, mesh.sampleTransform);
      mesh.pointsPerFrame = S32(mesh.points.size());
      const U32 vertices = mesh.vertexTuples.size();
      mesh.sampleGeometry(0.5f, mesh.sampleTransform);
      mesh.getName(true);
      mesh.getVisibility(0.0f);
      mesh.readSkinData();
      bool kept = mesh.vertexTuples.size() == vertices;
      if (!mesh.primitives.empty())
         kept = kept && mesh.points.size() == 2 * vertices && mesh.texCoords.size() == 2 * vertices;
      for (U32 index : mesh.indices)
         kept = kept && index < vertices;
      for (S32 bone : mesh.influenceBones)
         kept = kept && bone >= 0 && bone < S32(mesh.bones.size());
      return kept;
   }

   /// Reads a scene node and, within the budget, its children: a child's transform is asked first so
   /// that it composes through its parents.
   inline bool readNode(ColladaAppNode& node, S32 depth, S32& budget)
   {
      F32 real = 0.0f;
      S32 number = 7;
      bool flag = true;
      node.getFloat("a", real);
      node.getInt("lod", number);
      node.getBool("b ", flag);
      node.nodeExtra->visibility.valueAt(0.0f);
      for (F32 time : {0.0f, 0.5f, 0.0f})
         node.getTransform(time);
      for (S32 i = 0; i < node.getMeshCount() && --budget >= 0; ++i)
         if (!readMesh(*node.getMesh(i)))
            return false;
      if (depth >= 6)
         return true;
      for (S32 i = 0; i < node.getChildCount() && --budget >= 0; ++i)
         if (!readNode(*static_cast<ColladaAppNode*>(node.getChild(i)), depth + 1, budget))
            return false;
      return true;
   }

   inline bool visit(ColladaDom::Element* element, S32& budget)
   {
      if (!element || --budget < 0)
         return true;
      colladaDisplayName(element);
      if (ColladaDom::isNamed(element, "source") && !readSource(element))
         return false;
      delete ColladaUtils::createPrimitive(element);
      if (ColladaDom::isNamed(element, "material"))
      {
         ColladaAppMaterial material(element);
         Point2F uv(0.5f, 0.5f);
         material.effectExtra->transformTexCoord(uv, 0.0f);
         material.effectExtra->isTextureTransformAnimated(0.0f, 1.0f);
         MemStream stream(1u << 16);
         material.writeMaterialDefinition(stream);
      }
      if (ColladaDom::isNamed(element, "node"))
      {
         ColladaAppNode node(element);
         S32 nodeBudget = 64;
         const bool kept = readNode(node, 0, nodeBudget);
         for (AppMaterial* material : TSShapeLoader::importedMaterials)
            delete material;
         TSShapeLoader::importedMaterials.clear();
         if (!kept)
            return false;
      }
      if (ColladaUtils::asImage(element))
         ColladaUtils::resolveImagePath(element);
      if (ColladaDom::isNamed(element, "effect"))
         for (ColladaDom::Element* texture :
              {ColladaUtils::findEffectDiffuseTexture(element), ColladaUtils::findEffectSpecularTexture(element)})
            ColladaUtils::findTextureImagePath(element, ColladaUtils::findTextureSampler(element, texture));
      if (ColladaDom::isNamed(element, "animation_clip"))
      {
         ColladaAppSequence clip(element);
         TSShape::Trigger trigger;
         for (S32 i = 0; i <= clip.getTriggerCount(); ++i)
            clip.getTrigger(i, trigger);
      }
      AnyExtension extension;
      for (const char* profile : {"MAYA", "FCOLLADA", "MAX3D", "Varnok"})
         if ((extension.technique = ColladaExtension::findProfileTechnique(element, profile)))
            extension.readAll();
      Vector<ColladaDom::Element*> children;
      ColladaDom::children(element, children);
      for (ColladaDom::Element* child : children)
         if (!visit(child, budget))
            return false;
      return true;
   }
}

namespace colladafuzz
{
   /// Attaches the document's channels and reads each at times around its keys.
   inline bool evaluateChannels(ColladaDom::Element* root)
   {
      ColladaShapeLoader loader;
      F32 maxTime = 0.0f;
      Vector<ColladaDom::Element*> libraries;
      ColladaDom::children(root, libraries);
      for (ColladaDom::Element* library : libraries)
      {
         if (!ColladaDom::isNamed(library, "library_animations"))
            continue;
         Vector<ColladaDom::Element*> animations;
         ColladaDom::children(library, animations);
         for (ColladaDom::Element* animation : animations)
            loader.processAnimation(animation, maxTime);
      }
      for (AnimChannelList* list : loader.animations)
      {
         ColladaAnimatedRealList values;
         values.element = list->element;
         ColladaAnimatedReal real;
         real.element = list->element;
         for (F32 time : {0.0f, 1.0f, maxTime})
         {
            values.valueAt(time);
            real.valueAt(time);
         }
         values.isAnimated(0.0f, maxTime);
         for (AnimChannel* channel : list->channels)
            for (S32 v = 0; v < channel->targetCount && v < 16; ++v)
               for (F32 time : {-1.0f, 0.0f, 0.5f, 1.0f, 2.5f, maxTime})
                  channel->valueAt(time, v);
      }
      return true;
   }
}

/// Returns 0, or 1 when a reader broke one of its promises.
inline int fuzzColladaTarget(const uint8_t* data, size_t size)
{
   if (size > (1u << 20))
      return 0;
   const std::string text(reinterpret_cast<const char*>(data), size);
   std::unique_ptr<ColladaDom::Document> document = ColladaDom::Document::fromText("fuzz.dae", text);
   if (!document)
      return 0;
   // The import repairs every document before it reads one.
   ColladaUtils::applyConditioners(document->root());
   S32 budget = 20000;
   return colladafuzz::visit(document->root(), budget) && colladafuzz::evaluateChannels(document->root()) ? 0 : 1;
}
