// enumColladaForImport: a COLLADA file's scene, materials and clips listed in an import dialog's tree,
// with its counts, unit and up axis left on the tree as fields.
#include "console/console.h"
#include "console/objects/sim.h"
#include "core/util/path.h"
#include "gui/controls/guiTreeViewCtrl.h"
#include "ts/collada/colladaAppNode.h"
#include "ts/collada/colladaShapeLoader.h"
#include "ts/loader/tsShapeLoader.h"
#include "core/volume.h"

#include <cstdlib>

namespace
{
   // Reads the count attribute and clamps it to 0..S32_MAX. Parsing in 64 bits makes the clamp
   // possible: "-5" gives 0, "3000000000" gives 2147483647, and text without leading digits gives
   // 0.
   S32 countAttribute(ColladaDom::Element* element)
   {
      const long long value = std::strtoll(ColladaDom::attributeValue(element, "count").utf8(), nullptr, 10);
      return value < 0 ? 0 : (value > S32_MAX ? S32_MAX : S32(value));
   }

   // The running state of one listing. A single instance serves all the scenes of the document, so
   // the counts, the node limit and the one-time warning apply to the document as a whole and not
   // to one scene.
   struct Enumeration
   {
      // This has to stay the first member: the instance is made as Enumeration list{tree}, which
      // fills members by position.
      GuiTreeViewCtrl* tree;
      S32 nodes = 0, meshes = 0, polygons = 0, materials = 0, lights = 0, animations = 0;
      /// The node elements from the scene root down to the node being listed.
      Vector<ColladaDom::Element*> path;
      // Keeps the warning to one per listing, since the walk goes on trying siblings and other
      // roots after the limit is hit.
      bool limitReported = false;

      // Adds up the declared counts without reading any index data. A polylist of 10 quads
      // therefore adds 10, not the 20 triangles it would be fanned into.
      void addPolygons(ColladaDom::Element* mesh)
      {
         for (const char* kind : {"triangles", "polylist", "polygons"})
            for (ColladaDom::Element* list : ColladaDom::childrenNamed(mesh, kind))
            {
               // Both terms can be as large as S32_MAX, so the sum is formed in 64 bits and
               // clamped before it is stored.
               const S64 sum = S64(polygons) + countAttribute(list);
               polygons = sum > S32_MAX ? S32_MAX : S32(sum);
            }
      }

      // Lists a node under parent, then its lights and meshes, its child nodes and finally the
      // nodes it instances. It calls itself for the last two, passing its own tree item as their
      // parent.
      void listNode(ColladaDom::Element* node, S32 parent)
      {
         // Instances of instances can list without end; the walk stops where the import's would.
         if (U32(nodes) >= ColladaAppNode::MaxSceneNodes)
         {
            if (!limitReported)
               Con::warnf("enumColladaForImport: more than %u nodes; the rest are not listed",
                          ColladaAppNode::MaxSceneNodes);
            limitReported = true;
            return;
         }
         // Counted before descending, so nodes below this one already see it in the limit test. A
         // node reached through several instances counts once for each time it is listed.
         ++nodes;
         const String name = colladaDisplayName(node);
         const S32 item = tree->insertItem(parent, name.utf8(), "node", "", 0, 0);

         Vector<ColladaDom::Element*> children;
         ColladaDom::children(node, children);
         for (ColladaDom::Element* child : children)
         {
            ColladaDom::Element* geometry = nullptr;
            if (ColladaDom::isNamed(child, "instance_light"))
            {
               // The instance alone is enough to count; its url is not resolved here.
               ++lights;
               tree->insertItem(item, name.utf8(), "light", "", 0, 0);
            }
            else if (ColladaDom::isNamed(child, "instance_geometry"))
               geometry = ColladaDom::resolveUri(child, "url");
            else if (ColladaDom::isNamed(child, "instance_controller"))
            {
               // A controller holds no mesh itself: its skin or morph names the geometry through
               // the source attribute. The skin is looked for first, and the morph only when there
               // is none.
               ColladaDom::Element* controller = ColladaDom::resolveUri(child, "url");
               if (ColladaDom::isNamed(controller, "controller"))
               {
                  if (ColladaDom::Element* skin = ColladaDom::firstChild(controller, "skin"))
                     geometry = ColladaDom::resolveUri(skin, "source");
                  else if (ColladaDom::Element* morph = ColladaDom::firstChild(controller, "morph"))
                     geometry = ColladaDom::resolveUri(morph, "source");
               }
            }
            // Children of other kinds reach this line with a null geometry, and so do failed
            // lookups, so isNamed must accept null. Geometry without a <mesh> child is not listed.
            ColladaDom::Element* mesh =
               ColladaDom::isNamed(geometry, "geometry") ? ColladaDom::firstChild(geometry, "mesh") : nullptr;
            if (mesh)
            {
               // Counts are per instance, not per geometry: a mesh of 12 polygons instanced by two
               // nodes gives 2 meshes and 24 polygons.
               ++meshes;
               tree->insertItem(item, name.utf8(), "mesh", "", 0, 0);
               addPolygons(mesh);
            }
         }

         // The node goes onto the path before its children and instances are walked, so an
         // instance of the node itself is caught as well. The early return above comes before this
         // push, which keeps pushes and pops in balance.
         path.push_back(node);
         for (ColladaDom::Element* child : ColladaDom::childrenNamed(node, "node"))
            listNode(child, item);
         for (ColladaDom::Element* instance : ColladaDom::childrenNamed(node, "instance_node"))
         {
            ColladaDom::Element* target = ColladaDom::resolveUri(instance, "url");
            if (!ColladaDom::isNamed(target, "node"))
               continue;
            // Only ancestors count as a cycle. If A instances B and B instances A, the path is A,
            // B when A turns up again, and that instance is dropped. Two sibling instances of one
            // node are not a cycle, and both are listed.
            bool cycle = false;
            for (ColladaDom::Element* ancestor : path)
               cycle = cycle || ancestor == target;
            if (cycle)
            {
               ColladaDom::warning(String::ToString("Node \"%s\" instances itself or one of its parents; the "
                                                    "instance is ignored", name.utf8())
                                      .utf8());
               continue;
            }
            listNode(target, item);
         }
         // Must match the push above; a node left on the path would make later, harmless instances
         // of it look like cycles.
         path.pop_back();
      }
   };
}

ConsoleFunction(enumColladaForImport, bool, 3, 3, "(string shapePath, GuiTreeViewCtrl ctrl)")
{
   GuiTreeViewCtrl* tree = dynamic_cast<GuiTreeViewCtrl*>(Sim::findObject(argv[2]));
   if (!tree)
   {
      Con::errorf("enumColladaScene::Could not find GuiTreeViewCtrl '%s'", argv[2]);
      return false;
   }
   const Varnok::Path path(argv[1]);
   // When the converted shape will be used there is nothing to choose for an import, so the result
   // is false and the tree is left as it was.
   if (ColladaShapeLoader::useCachedShape(path))
      return false;

   String mountName;
   Varnok::Path colladaPath;
   // For a "kmz" file colladaPath becomes the document inside the archive; for other files it is
   // the path itself. mountName is used again only when mounted is true.
   const bool mounted = ColladaShapeLoader::mountKmzArchive(path, mountName, colladaPath);
   ColladaDom::Element* root = ColladaShapeLoader::readColladaFile(colladaPath);
   // The document is in memory once read; an archive whose document cannot be read is let go as well.
   if (mounted)
      Varnok::FS::Unmount(mountName);
   if (!root)
   {
      TSShapeLoader::updateProgress(10, "Load complete");
      return false;
   }

   // Clearing waits until the document has been read, so the failures above leave the previous
   // contents in place. Id 0 is also the parent given to the three top entries below.
   tree->removeItem(0);
   Enumeration list{tree};
   const S32 shapeItem = tree->insertItem(0, "Shape", "", "", 0, 0);
   const S32 materialsItem = tree->insertItem(0, "Materials", "", "", 0, 0);
   const S32 animationsItem = tree->insertItem(0, "Animations", "", "", 0, 0);

   for (ColladaDom::Element* library : ColladaDom::childrenNamed(root, "library_visual_scenes"))
      for (ColladaDom::Element* scene : ColladaDom::childrenNamed(library, "visual_scene"))
         for (ColladaDom::Element* node : ColladaDom::childrenNamed(scene, "node"))
            list.listNode(node, shapeItem);

   for (ColladaDom::Element* library : ColladaDom::childrenNamed(root, "library_materials"))
   {
      const Vector<ColladaDom::Element*> materials = ColladaDom::childrenNamed(library, "material");
      list.materials += S32(materials.size());
      for (ColladaDom::Element* material : materials)
      {
         const String name = colladaDisplayName(material);
         // Materials carry their own name as the item's value, where the other entries carry a
         // kind such as "node" or "mesh".
         tree->insertItem(materialsItem, name.utf8(), name.utf8(), "", 0, 0);
      }
   }

   for (ColladaDom::Element* library : ColladaDom::childrenNamed(root, "library_animation_clips"))
   {
      const Vector<ColladaDom::Element*> clips = ColladaDom::childrenNamed(library, "animation_clip");
      list.animations += S32(clips.size());
      for (ColladaDom::Element* clip : clips)
         tree->insertItem(animationsItem, colladaDisplayName(clip).utf8(), "animation", "", 0, 0);
   }
   // Animations without any clip are shown as one entry named "ambient": a file with 30
   // <animation> elements and no clips ends with a count of 1. A file with clips never gets this
   // entry.
   if (list.animations == 0)
   {
      bool animated = false;
      for (ColladaDom::Element* library : ColladaDom::childrenNamed(root, "library_animations"))
         animated = animated || !ColladaDom::childrenNamed(library, "animation").empty();
      if (animated)
      {
         list.animations = 1;
         tree->insertItem(animationsItem, "ambient", "animation", "", 0, 0);
      }
   }

   // These defaults stand when the document has no <asset>, or when the asset lacks the element in
   // question.
   F64 unit = 1.0;
   String upAxis = "Z_UP";
   if (ColladaDom::Element* asset = ColladaDom::firstChild(root, "asset"))
   {
      if (ColladaDom::Element* unitElement = ColladaDom::firstChild(asset, "unit"))
         unit = std::strtod(ColladaDom::attributeValue(unitElement, "meter").utf8(), nullptr);
      if (ColladaDom::Element* up = ColladaDom::firstChild(asset, "up_axis"))
         upAxis = ColladaDom::charData(up);
   }
   TSShapeLoader::updateProgress(10, "Load complete");

   // Results are handed to the script as text fields on the tree. They are written on the
   // successful path alone, so after a false result the tree may still hold the values of an
   // earlier call.
   auto field = [tree](const char* name, const String& value) {
      tree->setDataField(StringTable::insert(name), nullptr, value.utf8());
   };
   field("_nodeCount", String::ToString("%d", list.nodes));
   field("_meshCount", String::ToString("%d", list.meshes));
   field("_polygonCount", String::ToString("%d", list.polygons));
   field("_materialCount", String::ToString("%d", list.materials));
   field("_lightCount", String::ToString("%d", list.lights));
   field("_animCount", String::ToString("%d", list.animations));
   field("_unit", String::ToString("%g", unit));
   // The document's spelling is turned into the dialog's: "Y_UP" becomes "Y_AXIS", and text that
   // is neither "X_UP" nor "Y_UP" becomes "Z_AXIS".
   field("_upAxis", upAxis.equal("X_UP") ? "X_AXIS" : (upAxis.equal("Y_UP") ? "Y_AXIS" : "Z_AXIS"));
   return true;
}
