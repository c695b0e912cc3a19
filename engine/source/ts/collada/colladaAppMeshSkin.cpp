// COLLADA skins and morphs: the influences of a <skin> (at most 16 a vertex, normalised), its joints as
// nodes with their bind transforms, and <morph> geometry blended from its base and weighted targets.
#include "ts/collada/colladaAppMesh.h"

#include "console/console.h"
#include "ts/collada/colladaAnimatedValue.h"
#include "ts/collada/colladaAppNode.h"
#include "ts/collada/colladaUtils.h"
#include "ts/loader/tsShapeLoader.h"

#include <cctype>
#include <cmath>

namespace
{
   // Cap on influences kept for one output vertex; readSkinData compares each run's length with it
   // before appending.
   constexpr S32 kMaxInfluences = 16;

   ColladaDom::Element* skinOf(ColladaDom::Element* controller) { return ColladaDom::firstChild(controller, "skin"); }

   Vector<ColladaDom::Element*> inputsOf(ColladaDom::Element* element)
   {
      return ColladaDom::childrenNamed(element, "input");
   }

   /// The joint names a joint stream holds: its count, but no more than its name array has.
   S32 jointCount(const ColladaSourceReader& joints)
   {
      ColladaDom::Element* names = ColladaDom::firstChild(joints.source, "Name_array");
      if (!names)
         names = ColladaDom::firstChild(joints.source, "IDREF_array");
      const U32 held = ColladaDom::stringCount(names);
      // A stride of zero or less counts as 1, which keeps the division below valid.
      const S32 stride = joints.stride() > 0 ? joints.stride() : 1;
      const S32 byNames = S32(held / U32(stride));
      return joints.count() < byNames ? joints.count() : byNames;
   }

   /// The <node> a joint name reaches from the instance's skeletons, else from the document root.
   ColladaDom::Element* findJoint(ColladaDom::Element* instance, ColladaDom::Element* root, const char* name)
   {
      Vector<ColladaDom::Element*> children;
      ColladaDom::children(instance, children);
      bool withSkeleton = false;
      for (ColladaDom::Element* child : children)
      {
         if (!ColladaDom::isNamed(child, "skeleton"))
            continue;
         withSkeleton = true;
         String uri = ColladaDom::charData(child);
         // The element text is trimmed at both ends and loses its '#', so " #Hips\n" is looked up
         // as the id "Hips".
         const char* id = uri.utf8();
         while (*id == ' ' || *id == '\t' || *id == '\r' || *id == '\n')
            ++id;
         if (*id == '#')
            ++id;
         String trimmed(id);
         // The cast to U8 matters: isspace is undefined for negative values, which a plain char
         // holding a UTF-8 byte can have.
         while (!trimmed.isEmpty() && std::isspace(U8(trimmed.utf8()[trimmed.length() - 1])))
            trimmed = String(trimmed.utf8(), trimmed.length() - 1);
         ColladaDom::Element* skeleton = ColladaDom::resolveId(child, trimmed.utf8());
         ColladaDom::Element* node = ColladaDom::resolveSid(skeleton, name);
         if (ColladaDom::isNamed(node, "node"))
            return node;
      }
      // Once the instance names a skeleton there is no fallback to the whole document, so a node
      // of the same name in another hierarchy is not picked up by mistake.
      if (withSkeleton)
         return nullptr;
      ColladaDom::Element* node = ColladaDom::resolveSid(root, name);
      return ColladaDom::isNamed(node, "node") ? node : nullptr;
   }

   // Copies 16 values in row order, so the translation lands in elements 3, 7 and 11. With fewer
   // values the result stays identity, which covers a skin without a bind shape matrix.
   MatrixF matrixFromRows(const Vector<F64>& values)
   {
      MatrixF m(true);
      if (values.size() >= 16)
         for (S32 i = 0; i < 16; ++i)
            m[i] = F32(values[i]);
      return m;
   }

   // Clamping comes before the narrowing cast, which would otherwise wrap: 300 becomes 255 here
   // rather than 44.
   U8 clampChannel(S32 value) { return U8(value < 0 ? 0 : (value > 255 ? 255 : value)); }
}

// A controller counts as a skin when its <vertex_weights> has a non-empty <v>. A morph controller
// has no <skin>, so the lookups run on to a count of zero.
bool ColladaAppMesh::isSkin()
{
   if (!instanceController)
      return false;
   ColladaDom::Element* weights = ColladaDom::firstChild(skinOf(controller()), "vertex_weights");
   U32 count = 0;
   ColladaDom::integers(ColladaDom::firstChild(weights, "v"), count);
   return count > 0;
}

// Fills the parallel lists influenceVertices, influenceBones and weights, then bones and
// bindTransforms, which influenceBones indexes. The vertex tuples must already be collected,
// because influences are stored per output vertex, not per skin vertex. Non-empty weights mark the
// skin as read, so a later call returns at once.
void ColladaAppMesh::readSkinData()
{
   if (!isSkin() || !weights.empty())
      return;
   ColladaDom::Element* skin = skinOf(controller());
   ColladaDom::Element* vertexWeights = ColladaDom::firstChild(skin, "vertex_weights");
   U32 vcountSize = 0, vSize = 0;
   const U64* vcount = ColladaDom::integers(ColladaDom::firstChild(vertexWeights, "vcount"), vcountSize);
   const U64* v = ColladaDom::integers(ColladaDom::firstChild(vertexWeights, "v"), vSize);

   ColladaVertexStreams streams;
   // The two calls fill one set of readers: the second leaves alone the slots <vertex_weights> has
   // no input for, so the inverse bind matrices bound from <joints> survive it.
   streams.readInputs(inputsOf(ColladaDom::firstChild(skin, "joints")));
   streams.readInputs(inputsOf(vertexWeights));
   const ColladaSourceReader& jointStream = streams.readers[ColladaVertexStreams::Joints];
   const ColladaSourceReader& weightStream = streams.readers[ColladaVertexStreams::Weights];
   const ColladaSourceReader& bindStream = streams.readers[ColladaVertexStreams::InvBindMatrices];
   const S32 joints = jointCount(jointStream);

   Vector<F64> bindShape;
   ColladaDom::textNumbers(ColladaDom::firstChild(skin, "bind_shape_matrix"), bindShape);
   // Vertices were sampled with sampleTransform applied, so combined first undoes that and then
   // applies the bind shape. The joint loop at the end multiplies it in as the rightmost factor.
   MatrixF combined = matrixFromRows(bindShape);
   MatrixF inverseSample = sampleTransform;
   inverseSample.affineInverse();
   combined.mul(inverseSample);

   // First entry in <v> of each skin vertex, as 64-bit sums so that no count can wrap.
   Vector<U64> start;
   start.setSize(vcountSize);
   U64 sum = 0;
   for (U32 i = 0; i < vcountSize; ++i)
   {
      // Each influence takes two entries in <v>, joint then weight, hence the doubling: counts 2,
      // 3, 1 give starts 0, 4, 10.
      start[i] = 2 * sum;
      sum += vcount[i] > 0xFFFFFFFFull ? 0xFFFFFFFFull : vcount[i];
   }

   bool warnedTooMany = false, warnedBad = false;
   const S32 outputs = pointsPerFrame < S32(vertexTuples.size()) ? pointsPerFrame : S32(vertexTuples.size());
   for (S32 w = 0; w < outputs; ++w)
   {
      // Several output vertices can share one position index, as at a texture seam; each gets its
      // own copy of that skin vertex's influences.
      const S32 p = vertexTuples[w].position;
      const U32 runStart = weights.size();
      if (p < 0 || U32(p) >= vcountSize)
      {
         if (!warnedBad)
            ColladaDom::warning("Skin vertex or joint index out of range; such influences are skipped");
         warnedBad = true;
         continue;
      }
      const U64 influences = vcount[p];
      if (influences > U64(kMaxInfluences) && !warnedTooMany)
      {
         ColladaDom::warning(String::ToString("At least one vertex has too many bone weights. Limiting to the "
                                              "largest %d influences.", kMaxInfluences)
                                .utf8());
         warnedTooMany = true;
      }
      for (U64 k = 0; k < influences; ++k)
      {
         const U64 at = start[p] + 2 * k;
         // The bound is tested on the weight's entry, the later of the pair, so both reads are
         // covered. A value that turns negative as S32 is refused by the next test.
         const S32 joint = at + 1 < vSize ? S32(U32(v[at])) : -1;
         if (joint < 0 || joint >= joints)
         {
            if (!warnedBad)
               ColladaDom::warning("Skin vertex or joint index out of range; such influences are skipped");
            warnedBad = true;
            // Past the end of <v> every later pair is out of range too, so the run stops here
            // instead of looping through a possibly huge count. A bad joint index inside the list
            // costs just its own influence.
            if (at + 1 >= vSize)
               break;
            continue;
         }
         const F32 weight = weightStream.floatAt(S32(U32(v[at + 1])));
         if (weights.size() - runStart < U32(kMaxInfluences))
         {
            influenceVertices.push_back(w);
            influenceBones.push_back(joint);
            weights.push_back(weight);
            continue;
         }
         // The run is full, so the new influence must displace the lightest one kept. The
         // comparison is strict, so on a tie the earlier influence stays. influenceVertices needs
         // no change, as the slot belongs to the same vertex.
         U32 smallest = runStart;
         for (U32 i = runStart + 1; i < weights.size(); ++i)
            if (weights[i] < weights[smallest])
               smallest = i;
         if (weight > weights[smallest])
         {
            influenceBones[smallest] = joint;
            weights[smallest] = weight;
         }
      }
   }

   // Entries of one vertex are contiguous because they were appended vertex by vertex, so a change
   // in influenceVertices ends a run. Weights 0.6 and 0.2 total 0.8 and become 0.75 and 0.25.
   for (U32 run = 0; run < weights.size();)
   {
      U32 end = run + 1;
      F32 total = weights[run];
      while (end < weights.size() && influenceVertices[end] == influenceVertices[run])
         total += weights[end++];
      // Weights that sum to nothing cannot be scaled to 1; the first joint then takes the whole vertex.
      for (U32 i = run; i < end; ++i)
         weights[i] = total != 0.0f ? weights[i] / total : (i == run ? 1.0f : 0.0f);
      run = end;
   }

   // Both lists have one entry per joint, in stream order, to match the indices in influenceBones.
   // That is why a joint whose node is not found gets a substitute below instead of being dropped.
   bones.setSize(joints);
   bindTransforms.setSize(joints);
   ColladaDom::Element* root = ColladaDom::documentRoot(instanceController);
   for (S32 i = 0; i < joints; ++i)
   {
      const char* name = jointStream.stringAt(i);
      ColladaDom::Element* node = findJoint(instanceController, root, name);
      if (!node)
      {
         ColladaDom::warning(String::ToString("Failed to find bone '%s', defaulting to instance_controller parent "
                                              "node '%s'", name, ownerNode->getName())
                                .utf8());
         node = ownerNode->nodeElement;
      }
      bones[i] = new ColladaAppNode(node, nullptr);

      // The finished product, read right to left, undoes the sample transform, applies the bind
      // shape, moves into joint space, adjusts scale and mirroring, then applies the sample
      // transform again.
      const MatrixF inverseBind = bindStream.matrixAt(i);
      MatrixF m = sampleTransform;
      if (!ColladaUtils::getOptions().ignoreNodeScale)
         m.scale(TSShapeLoader::inverseScale(inverseBind));
      // Determinant of the upper 3x3 part; a negative value means the bind matrix mirrors, and
      // negating one axis makes the handedness positive again.
      const F32 det3 = inverseBind(0, 0) * (inverseBind(1, 1) * inverseBind(2, 2) - inverseBind(1, 2) * inverseBind(2, 1)) -
                       inverseBind(0, 1) * (inverseBind(1, 0) * inverseBind(2, 2) - inverseBind(1, 2) * inverseBind(2, 0)) +
                       inverseBind(0, 2) * (inverseBind(1, 0) * inverseBind(2, 1) - inverseBind(1, 1) * inverseBind(2, 0));
      if (det3 < 0.0f)
         m.scale(Point3F(1.0f, 1.0f, -1.0f));
      m.mul(inverseBind);
      m.mul(combined);
      bindTransforms[i] = m;
   }
}

// Appends one blended frame: the base geometry is read first, then scaled unless the method is
// RELATIVE, and each weighted target is added in place. The targets are read through the base's
// vertexTuples, so they must share its vertex order.
void ColladaAppMesh::readMorphVertexData(ColladaDom::Element* morph, F32 time, const MatrixF& transform,
                                         Vector<Point3F>& positions, Vector<Point3F>& normalList,
                                         Vector<ColorI>& colorList, Vector<Point2F>& uvs, Vector<Point2F>& uvs2)
{
   Vector<ColladaDom::Element*> targets;
   Vector<F64> targetWeights;
   for (ColladaDom::Element* input : inputsOf(ColladaDom::firstChild(morph, "targets")))
   {
      ColladaDom::Element* source = ColladaDom::resolveUri(input, "source");
      if (!ColladaDom::isNamed(source, "source"))
         continue;
      const String semantic = ColladaDom::attributeValue(input, "semantic");
      if (semantic.equal("MORPH_TARGET"))
      {
         ColladaSourceReader names;
         names.bind(source);
         ColladaDom::Element* array = ColladaDom::firstChild(source, "IDREF_array");
         if (!array)
            array = ColladaDom::firstChild(source, "Name_array");
         const S32 held = S32(ColladaDom::stringCount(array));
         const S32 count = names.count() < held ? names.count() : held;
         for (S32 i = 0; i < count; ++i)
         {
            ColladaDom::Element* target = ColladaDom::resolveId(morph, names.stringAt(i));
            // An unresolved target is kept as null so that later targets still line up with their
            // weights; the blend loop skips it.
            targets.push_back(ColladaDom::isNamed(target, "geometry") ? target : nullptr);
         }
      }
      else if (semantic.equal("MORPH_WEIGHT"))
      {
         ColladaAnimatedRealList list;
         list.element = ColladaDom::firstChild(source, "float_array");
         targetWeights = list.valueAt(time);
      }
   }
   if (targets.size() != targetWeights.size())
   {
      ColladaDom::Element* controllerElement = ColladaDom::parent(morph);
      Con::warnf("Mismatched morph targets and weights in %s.", colladaDisplayName(controllerElement).utf8());
      // Missing weights become 0, which leaves those targets out. Surplus weights are ignored,
      // since the loops run over targets.
      while (targetWeights.size() < targets.size())
         targetWeights.push_back(0.0);
   }

   ColladaDom::Element* base = ColladaDom::resolveUri(morph, "source");
   if (!ColladaDom::isNamed(base, "geometry"))
      return;
   collectPrimitives(base);
   // Colors and second texture coordinates are optional, so the sizes before the read tell whether
   // this geometry supplied them; earlier frames may already have filled the lists.
   const U32 colorsBefore = colorList.size(), uvs2Before = uvs2.size();
   readVertexData(base, time, transform, positions, normalList, colorList, uvs, uvs2, true);
   const U32 n = vertexTuples.size();
   if (positions.size() < n || normalList.size() < n || uvs.size() < n)
      return;
   const bool withColors = colorList.size() - colorsBefore == n && n > 0;
   const bool withUvs2 = uvs2.size() - uvs2Before == n && n > 0;
   // Index of this frame's first entry in each list: with 300 positions after the read and n of
   // 100, p0 is 200, and earlier frames stay untouched.
   const U32 p0 = positions.size() - n, n0 = normalList.size() - n, t0 = uvs.size() - n;
   const U32 c0 = colorList.size() - (withColors ? n : 0), s0 = uvs2.size() - (withUvs2 ? n : 0);

   // Any method other than RELATIVE, a missing one included, is blended as normalized: the base
   // gets 1 minus the sum of the weights, held to 0..1. Weights 0.25 and 0.5 leave the base 0.25;
   // a sum of 1.5 leaves it 0.
   if (!ColladaDom::attributeValue(morph, "method").equal("RELATIVE"))
   {
      F64 total = 0.0;
      for (U32 i = 0; i < targets.size(); ++i)
         total += targetWeights[i];
      F64 baseWeight = 1.0 - total;
      baseWeight = baseWeight > 1.0 ? 1.0 : (baseWeight > 0.0 ? baseWeight : 0.0);
      const F32 scale = F32(baseWeight);
      for (U32 j = 0; j < n; ++j)
      {
         positions[p0 + j] *= scale;
         normalList[n0 + j] *= scale;
         uvs[t0 + j] *= scale;
         if (withUvs2)
            uvs2[s0 + j] *= scale;
      }
   }

   for (U32 i = 0; i < targets.size(); ++i)
   {
      const F32 w = F32(targetWeights[i]);
      if (w == 0.0f || !targets[i])
         continue;
      Vector<Point3F> tPositions, tNormals;
      Vector<Point2F> tUvs, tUvs2;
      Vector<ColorI> tColors;
      // The read below overwrites the last n entries instead of appending, so the scratch lists
      // must already hold n elements.
      for (U32 j = 0; j < n; ++j)
      {
         tPositions.push_back(positions[p0 + j]);
         tNormals.push_back(normalList[n0 + j]);
         tUvs.push_back(uvs[t0 + j]);
         if (withColors)
            tColors.push_back(colorList[c0 + j]);
         if (withUvs2)
            tUvs2.push_back(uvs2[s0 + j]);
      }
      readVertexData(targets[i], time, transform, tPositions, tNormals, tColors, tUvs, tUvs2, false);
      for (U32 j = 0; j < n; ++j)
      {
         positions[p0 + j] += tPositions[j] * w;
         normalList[n0 + j] += tNormals[j] * w;
         uvs[t0 + j] += tUvs[j] * w;
         if (withUvs2)
            uvs2[s0 + j] += tUvs2[j] * w;
         if (withColors)
         {
            ColorI& c = colorList[c0 + j];
            const ColorI& t = tColors[j];
            // Adding 0.5 rounds positive products to the nearest integer: 101 at weight 0.5 gives
            // 51. The sum is formed as an S32, so it can exceed 255 before being clamped.
            auto scaled = [w](U8 channel) { return S32(F32(channel) * w + 0.5f); };
            c.set(clampChannel(c.red + scaled(t.red)), clampChannel(c.green + scaled(t.green)),
                  clampChannel(c.blue + scaled(t.blue)), clampChannel(c.alpha + scaled(t.alpha)));
         }
      }
   }
}
