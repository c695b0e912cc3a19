// The readable description of a shape instance's shape: details, node trees with their objects, skins,
// sequences and materials. Entries that name nothing valid (a name index of -1, a mesh slot without a
// detail size) print nothing.
#include "ts/tsShapeInstance.h"

#include "core/stream/stream.h"
#include "ts/tsMaterialList.h"

#include <string>

namespace
{
   // nameOf returns a reference, so its fallback must be an object that outlives the call;
   // returning a temporary would leave the reference dangling.
   const String gNoText;

   const String& nameOf(const TSShape& shape, S32 nameIndex)
   {
      return nameIndex >= 0 && U32(nameIndex) < shape.names.size() ? shape.names[nameIndex] : gNoText;
   }

   /// A detail size as the dump prints it: truncated toward zero.
   S32 sizeOf(const TSShape::Detail& detail)
   {
      return TSShape::truncate(detail.size);
   }

   void write(Stream& stream, const String& text)
   {
      stream.writeText(text.utf8());
   }

   void writeSpaces(Stream& stream, U32 count)
   {
      // The temporary string lives until the end of this statement, which is long enough for the
      // write.
      stream.writeText(std::string(count, ' ').c_str());
   }

   /// " %i" for each filled mesh slot of the object that has a size in sizes.
   template <class SizeOf>
   void writeSlotSizes(Stream& stream, const TSShape& shape, const TSShape::Object& object, S32 sizeCount,
                       SizeOf sizeOfSlot)
   {
      // k goes on counting past skipped slots, so each size stays with its own slot. With three
      // slots, sizes 200, 100 and 50 and no mesh in the middle one, the text is " 200 50". The
      // test against sizeCount also keeps sizeOfSlot from being called out of range.
      for (S32 k = 0; k < object.meshCount; ++k)
      {
         const S32 slot = object.firstMesh + k;
         if (slot < 0 || U32(slot) >= shape.meshes.size() || !shape.meshes[slot] || k >= sizeCount)
            continue;
         write(stream, String::ToString(" %i", sizeOfSlot(k)));
      }
   }
}

void TSShapeInstance::dump(Stream& stream) const
{
   const TSShape& shape = *mShape;
   stream.writeText("\r\nShape Hierarchy:\r\n");
   stream.writeText("\r\n   Details:\r\n");
   for (const TSShape::Detail& detail : shape.details)
   {
      // The pointer stays valid because nameOf hands back a reference to a lasting string, not a
      // copy.
      const char* name = nameOf(shape, detail.nameIndex).utf8();
      if (detail.subshape < 0)
         write(stream, String::ToString("      %s, AutoBillboard, size %i\r\n", name, sizeOf(detail)));
      else
         write(stream, String::ToString("      %s, Subtree %i, objectDetail %i, size %i\r\n", name, detail.subshape,
                                        detail.objectDetail, sizeOf(detail)));
   }

   stream.writeText("\r\n   Subtrees:\r\n");
   for (U32 s = 0; s < shape.subshapeNodeStart.size(); ++s)
   {
      write(stream, String::ToString("      Subtree %i\r\n", S32(s)));
      // Billboard details count in every subtree.
      Vector<S32> sizes;
      // The order of the detail list is kept, because an object's mesh slot k is matched with
      // sizes[k]. For details of 200 in subtree 0, 100 in subtree 1 and 50 as a billboard, subtree
      // 0 gets 200 and 50, and subtree 1 gets 100 and 50.
      for (const TSShape::Detail& detail : shape.details)
         if (detail.subshape == S32(s) || detail.subshape == -1)
            sizes.push_back(sizeOf(detail));
      const S32 start = shape.subshapeNodeStart[s];
      const S32 count = s < shape.subshapeNodeCount.size() ? shape.subshapeNodeCount[s] : 0;
      // Only nodes without a parent are started from here, since dumpNodeTree reaches the others
      // through them. The range is clipped to the nodes that exist.
      for (S32 j = getMax(start, 0); j < start + count && U32(j) < shape.nodes.size(); ++j)
         if (shape.nodes[j].parentIndex < 0)
            dumpNodeTree(stream, 3, j, sizes);
   }

   bool skins = false;
   for (const TSShape::Object& object : shape.objects)
   {
      // Objects attached to a node are printed with the node trees, so what remains here are the
      // skins.
      if (object.nodeIndex >= 0)
         continue;
      // The heading is written on meeting the first skin, so a shape without skins gets no empty
      // section.
      if (!skins)
         stream.writeText("\r\n   Skins:\r\n");
      skins = true;
      write(stream, String::ToString("      Skin %s with following details: ", nameOf(shape, object.nameIndex).utf8()));
      // A skin's slot k stands for detail k of the whole shape.
      writeSlotSizes(stream, shape, object, S32(shape.details.size()),
                     [&](S32 k) { return sizeOf(shape.details[k]); });
      stream.writeText("\r\n");
   }
   if (skins)
      stream.writeText("\r\n");

   stream.writeText("\r\n   Sequences:\r\n");
   for (U32 j = 0; j < shape.sequences.size(); ++j)
   {
      const TSShape::Sequence& seq = shape.sequences[j];
      // A name index of -1 prints "(none)", while another index outside the name list prints an
      // empty name.
      const char* name = seq.nameIndex == -1 ? "(none)" : nameOf(shape, seq.nameIndex).utf8();
      write(stream, String::ToString("      %3d: %s%s%s\r\n", S32(j), name,
                                     (seq.flags & TSShape::Sequence::Cyclic) ? " (cyclic)" : "",
                                     (seq.flags & TSShape::Sequence::Blend) ? " (blend)" : ""));
   }

   if (!shape.materialList)
      return;
   stream.writeText("\r\n   Material list:\r\n");
   const TSMaterialList& materials = *shape.materialList;
   for (U32 j = 0; j < materials.size(); ++j)
   {
      const U32 flags = materials.getFlags(j);
      // Either of the two lowest flag bits is enough to leave out "not tiled".
      String line = String::ToString("   material #%i: '%s'%s.", S32(j), materials.getMaterialName(j).utf8(),
                                     (flags & 0x3) ? "" : " not tiled");
      if (flags & TSMaterialList::IflPlaceholder)
         line += "  Place holder for ifl.";
      if (flags & TSMaterialList::IflFrame)
         line += "  Ifl frame.";
      // The additive and subtractive flags are looked at only for translucent materials, and
      // additive wins when both are set.
      if (flags & TSMaterialList::Translucent)
      {
         if (flags & TSMaterialList::Additive)
            line += "  Additive-translucent.";
         else if (flags & TSMaterialList::Subtractive)
            line += "  Subtractive-translucent.";
         else
            line += "  Translucent.";
      }
      line += "\r\n";
      write(stream, line);
   }
}

void TSShapeInstance::dumpNodeTree(Stream& stream, S32 depth, S32 node, const Vector<S32>& sizes) const
{
   const TSShape& shape = *mShape;
   if (node < 0 || U32(node) >= shape.nodes.size())
      return;
   // Three spaces are written per level, so a root at depth 3 starts at column 9. The cap at 160
   // levels limits only the indent to 480 spaces; deeper nodes are still printed.
   const U32 indent = U32(getMin(depth, 160)) * 3;
   const String& name = nameOf(shape, shape.nodes[node].nameIndex);
   writeSpaces(stream, indent);
   write(stream, name);

   // This flag decides two things: whether an object line needs its own indent, and whether the
   // node's line still has to be ended after the loop. Under a node "arm" indented by 9, the
   // second object line starts after 12 spaces.
   bool first = true;
   for (const MeshObjectInstance& record : meshObjects)
   {
      if (record.nodeIndex != node || !record.object)
         continue;
      // Every object line after the first lines up under the first.
      if (!first)
         writeSpaces(stream, getMin(indent + U32(name.length()), U32(2000)));
      first = false;
      write(stream, String::ToString(" --> Object %s with following details: ",
                                     nameOf(shape, record.object->nameIndex).utf8()));
      writeSlotSizes(stream, shape, *record.object, S32(sizes.size()), [&](S32 k) { return sizes[k]; });
      stream.writeText("\r\n");
   }
   // Each object line ends itself, so only a node without objects still needs its line break.
   if (first)
      stream.writeText("\r\n");

   // The search starts behind the node, so it relies on parents being stored before their
   // children; a child stored earlier would not be printed. Because the index grows with every
   // level, the recursion also ends when parent indices are odd.
   for (U32 child = U32(node) + 1; child < shape.nodes.size(); ++child)
      if (shape.nodes[child].parentIndex == node)
         dumpNodeTree(stream, depth + 1, S32(child), sizes);
}
