// Shapes built in memory, the logging mesh, and the node state handed to the numpy model.
#include "rigSupport.h"

#include "shapeTestSupport.h"
#include "ts/tsMaterialList.h"
#include "ts/tsRenderState.h"
#include "ts/tsThread.h"

#include "gfx/gfxDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace rigtest
{
   // --- the rig ------------------------------------------------------------------------------------

   QuatF packed(const Point3F& axis, F32 angle)
   {
      // An expected rotation built from the exact quaternion would differ from the shape's by the
      // packing error. Going through PackedQuat and back gives the value with that rounding
      // already in it.
      return PackedQuat(QuatF(axis, angle)).toFloatQuat();
   }

   // The three arrays grow together, so one index finds a node's record, rotation and translation.
   // The parent is written as given and counts over the whole shape, not within a subshape. The
   // new node falls into the subshape closed by the next call of subshape().
   S32 Rig::node(S32 parent, const QuatF& rotation, const Point3F& translation)
   {
      mNodes.push_back(TSShape::Node{-1, parent, -1, -1, -1});
      mRotations.push_back(PackedQuat(rotation));
      mTranslations.push_back(translation);
      return S32(mNodes.size()) - 1;
   }

   // The record's first mesh is left at 0 here, because it depends on how many meshes the objects
   // before it have; build sets it. The node index is a shape-wide one, as node() returns it.
   S32 Rig::object(S32 node, std::vector<TSMesh*> meshes, F32 visibility, S32 frame, S32 materialFrame)
   {
      ObjectData data;
      // The mesh count has to be read before the next line moves the vector away.
      data.record = TSShape::Object{-1, S32(meshes.size()), 0, node, -1, 0};
      data.meshes = std::move(meshes);
      data.state = {visibility, frame, materialFrame};
      mObjects.push_back(std::move(data));
      return S32(mObjects.size()) - 1;
   }

   // Each range runs from the mark left by the previous call to the present end, and the marks
   // then move up. With three nodes added, the first call stores {0, 3}; two more nodes and a
   // second call store {3, 2}. Nodes or objects added after the last call are built but lie in no
   // subshape's range, and a call with nothing new gives a count of 0.
   S32 Rig::subshape()
   {
      mSubshapeNodes.push_back({mNodeMark, S32(mNodes.size()) - mNodeMark});
      mSubshapeObjects.push_back({mObjectMark, S32(mObjects.size()) - mObjectMark});
      mNodeMark = S32(mNodes.size());
      mObjectMark = S32(mObjects.size());
      return S32(mSubshapeNodes.size()) - 1;
   }

   S32 Rig::detail(S32 subshape, S32 objectDetail, F32 size)
   {
      TSShape::Detail d{};
      d.nameIndex = -1;
      d.subshape = subshape;
      d.objectDetail = objectDetail;
      d.size = size;
      d.meanError = -1.0f;
      d.peakError = -1.0f;
      mDetails.push_back(d);
      return S32(mDetails.size()) - 1;
   }

   // The keyframe count given here is the length that build expects of the rotation, translation
   // and object state lists. The block starts and the sets of animated members stay out of the
   // record until build derives them from the maps.
   S32 Rig::sequence(S32 keyframes, U32 flags, S32 priority, F32 duration)
   {
      SequenceData data;
      data.record.keyframeCount = keyframes;
      data.record.flags = flags;
      data.record.priority = priority;
      data.record.duration = duration;
      mSequences.push_back(std::move(data));
      return S32(mSequences.size()) - 1;
   }

   void Rig::rotations(S32 seq, S32 node, const std::vector<QuatF>& keys)
   {
      // Keys are appended, so a second call for the same node adds to the first, where the
      // translation and scale setters replace the list. The map makes the node's entry on first
      // use, and that entry is what makes the sequence animate the node.
      for (const QuatF& q : keys)
         mSequences[seq].rotations[node].rotations.push_back(PackedQuat(q));
   }

   void Rig::translations(S32 seq, S32 node, const std::vector<Point3F>& keys)
   {
      mSequences[seq].translations[node].translations = keys;
   }

   void Rig::uniformScales(S32 seq, S32 node, const std::vector<F32>& keys)
   {
      mSequences[seq].scales[node].uniform = keys;
      // The flag has to go with the data: build asks the record's scaleKind which of the three
      // scale arrays the block start refers to. The aligned and arbitrary setters do the same with
      // their own flags.
      mSequences[seq].record.flags |= TSShape::ScaleUniform;
   }

   void Rig::alignedScales(S32 seq, S32 node, const std::vector<Point3F>& keys)
   {
      mSequences[seq].scales[node].aligned = keys;
      mSequences[seq].record.flags |= TSShape::ScaleAligned;
   }

   void Rig::arbitraryScales(S32 seq, S32 node, const std::vector<ArbitraryScale>& keys)
   {
      mSequences[seq].scales[node].arbitrary = keys;
      mSequences[seq].record.flags |= TSShape::ScaleArbitrary;
   }

   void Rig::objectStates(S32 seq, S32 object, const std::vector<TSShape::ObjectState>& keys, bool visibility,
                          bool frames, bool materialFrames)
   {
      // The three switches become membership in three separate sets, but the keys are whole object
      // states. A sequence that animates only visibility therefore still stores a frame and a
      // material frame in every key.
      mSequences[seq].objects[object] = {keys, visibility, frames, materialFrames};
   }

   void Rig::ground(S32 seq, const std::vector<PackedQuat>& rotations, const std::vector<Point3F>& translations)
   {
      // The two lists must be equally long, because build counts the frames by the rotations and
      // takes the translation at the same index.
      mSequences[seq].groundRotations = rotations;
      mSequences[seq].groundTranslations = translations;
   }

   void Rig::triggers(S32 seq, const std::vector<TSShape::Trigger>& triggers)
   {
      mSequences[seq].triggers = triggers;
   }

   void Rig::material(const char* name, U32 flags)
   {
      mMaterials.push_back({name, flags});
   }

   void Rig::ifl(std::vector<S32> sequences, const std::vector<F32>& endTimes)
   {
      mIfls.push_back({std::move(sequences), endTimes});
   }

   // Blocks are laid out in dependency order: objects' default states before any state keyframes,
   // sequences before the IFL materials that mark them, and init last, over complete arrays. The
   // rig keeps its own copies of the nodes, keys and records; meshes are handed over as the
   // pointers the test gave.
   std::unique_ptr<TSShape> Rig::build()
   {
      auto shape = std::make_unique<TSShape>();
      TSShape& s = *shape;
      for (size_t i = 0; i < mNodes.size(); ++i)
      {
         s.nodes.push_back(mNodes[i]);
         s.defaultRotations.push_back(mRotations[i]);
         s.defaultTranslations.push_back(mTranslations[i]);
      }
      for (ObjectData& object : mObjects)
      {
         // Meshes of all objects share one array, so an object's start is the array's size before
         // its own are added. Objects with two meshes and one mesh start at 0 and 2. Null entries
         // are pushed too, which keeps empty slots counted.
         object.record.firstMesh = S32(s.meshes.size());
         for (TSMesh* mesh : object.meshes)
            s.meshes.push_back(mesh);
         s.objects.push_back(object.record);
         // One default state per object goes in before any sequence is handled, so an object's
         // index also finds its default state. With two objects, the state keyframes of the first
         // sequence start at 2.
         s.objectStates.push_back(object.state);
      }
      for (size_t i = 0; i < mSubshapeNodes.size(); ++i)
      {
         s.subshapeNodeStart.push_back(mSubshapeNodes[i].first);
         s.subshapeNodeCount.push_back(mSubshapeNodes[i].second);
         s.subshapeObjectStart.push_back(mSubshapeObjects[i].first);
         s.subshapeObjectCount.push_back(mSubshapeObjects[i].second);
      }
      for (const TSShape::Detail& d : mDetails)
         s.details.push_back(d);

      for (SequenceData& data : mSequences)
      {
         // Works on a copy, so the offsets found here do not get into the rig's own record.
         TSShape::Sequence seq = data.record;
         const size_t n = size_t(seq.keyframeCount);
         // The map hands out nodes in ascending order whatever order the test added them in, and
         // each node's keys follow one another. With nodes 1 and 4 and three keyframes, node 1 has
         // firstRotation + 0 to 2 and node 4 has + 3 to 5.
         seq.firstRotation = S32(s.animRotations.size());
         for (const auto& [node, member] : data.rotations)
         {
            // A list of the wrong length would shift the keys of every node after it, so the test
            // is told which node is at fault. The check does not stop the build.
            EXPECT_EQ(member.rotations.size(), n) << "rotation keys of node " << node;
            seq.rotationNodes.add(node);
            for (const PackedQuat& q : member.rotations)
               s.animRotations.push_back(q);
         }
         seq.firstTranslation = S32(s.animTranslations.size());
         for (const auto& [node, member] : data.translations)
         {
            EXPECT_EQ(member.translations.size(), n) << "translation keys of node " << node;
            seq.translationNodes.add(node);
            for (const Point3F& p : member.translations)
               s.animTranslations.push_back(p);
         }
         // A sequence has a single scale start, which counts in the array of its own kind. That is
         // why a sequence should be given keys of one scale kind only: keys of another kind would
         // go into an array that the start does not refer to.
         const U32 kind = seq.scaleKind();
         seq.firstScale = S32(kind == TSShape::ScaleArbitrary ? s.animArbitraryScaleFactors.size()
                              : kind == TSShape::ScaleAligned ? s.animAlignedScales.size()
                                                               : s.animUniformScales.size());
         for (const auto& [node, member] : data.scales)
         {
            seq.scaleNodes.add(node);
            for (F32 v : member.uniform)
               s.animUniformScales.push_back(v);
            for (const Point3F& p : member.aligned)
               s.animAlignedScales.push_back(p);
            for (const ArbitraryScale& a : member.arbitrary)
            {
               // Rotations and factors are pushed in pairs, so the start measured on the factors
               // holds for the rotations as well.
               s.animArbitraryScaleRotations.push_back(PackedQuat(a.rotation));
               s.animArbitraryScaleFactors.push_back(a.factors);
            }
         }
         // Unlike the node channels, the three object channels share one block with one run of
         // keys per object. An object animated in both visibility and frame is added to two sets,
         // but its keys are stored once.
         seq.firstObjectState = S32(s.objectStates.size());
         for (const auto& [object, member] : data.objects)
         {
            EXPECT_EQ(member.keys.size(), n) << "object states of object " << object;
            if (member.visibility)
               seq.visibilityObjects.add(object);
            if (member.frames)
               seq.frameObjects.add(object);
            if (member.materialFrames)
               seq.materialFrameObjects.add(object);
            for (const TSShape::ObjectState& state : member.keys)
               s.objectStates.push_back(state);
         }
         seq.firstGroundFrame = S32(s.groundRotations.size());
         // The start and count describe the listed frames only. The starting pose, frame 0, is not
         // stored, so a list of two entries stands for frames 1 and 2.
         seq.groundFrameCount = S32(data.groundRotations.size());
         for (size_t j = 0; j < data.groundRotations.size(); ++j)
         {
            s.groundRotations.push_back(data.groundRotations[j]);
            s.groundTranslations.push_back(data.groundTranslations[j]);
         }
         seq.firstTrigger = S32(s.triggers.size());
         seq.triggerCount = S32(data.triggers.size());
         for (const TSShape::Trigger& t : data.triggers)
            s.triggers.push_back(t);
         s.sequences.push_back(seq);
      }

      // Without materials and IFLs the shape's material list stays as the TSShape constructor left
      // it. The loops below use the pointer only when there is an entry to add, and in that case
      // it has been allocated here.
      if (!mMaterials.empty() || !mIfls.empty())
         s.materialList = new TSMaterialList;
      for (const auto& [name, flags] : mMaterials)
         s.materialList->push_back(name.c_str(), flags);
      for (size_t i = 0; i < mIfls.size(); ++i)
      {
         // Each IFL takes one slot for the animated material, followed directly by its frames.
         // After two plain materials, an IFL of three frames has slot 2 and frames 3 to 5, and the
         // next IFL gets slot 6. The end times are in an array of their own, where these two IFLs
         // start at 0 and 3.
         TSShape::IflMaterial ifl{};
         ifl.nameIndex = -1;
         ifl.materialSlot = S32(s.materialList->size());
         s.materialList->push_back("", TSMaterialList::IflPlaceholder);
         ifl.firstFrame = S32(s.materialList->size());
         ifl.firstFrameTime = S32(s.iflFrameEndTimes.size());
         ifl.frameCount = S32(mIfls[i].second.size());
         for (size_t f = 0; f < mIfls[i].second.size(); ++f)
         {
            s.materialList->push_back(String::ToString("frame%d", S32(f)), TSMaterialList::IflFrame);
            s.iflFrameEndTimes.push_back(mIfls[i].second[f]);
         }
         // The set holds the IFL's own index, not its material slot. The shape's sequences are
         // changed here, not the rig's, so this has to come after the loop that pushes them.
         for (S32 seq : mIfls[i].first)
            s.sequences[seq].animatedIfls.add(S32(i));
         s.iflMaterials.push_back(ifl);
      }
      // The frame lists are in place: no file is looked for.
      if (!mIfls.empty())
         s.flags |= TSShape::IflFramesLoaded;
      // Runs after the IFL loop because that is the last step to change a sequence's member sets.
      for (TSShape::Sequence& seq : s.sequences)
         seq.updateDirtyFlags();
      // The bit is put back after init, so it is set in the finished shape even if init rewrites
      // the flags. For a shape without IFLs this adds nothing.
      const U32 iflLoaded = s.flags & TSShape::IflFramesLoaded;
      s.init();
      s.flags |= iflLoaded;
      return shape;
   }

   // --- the logging mesh ---------------------------------------------------------------------------

   LoggingMesh::LoggingMesh(std::string inLabel, std::vector<Draw>* inLog, S32 material, U32 watched)
      : label(std::move(inLabel)), log(inLog), watchedSlot(watched)
   {
      // With a negative material the mesh has no primitives at all. Otherwise one index, pointing
      // at the only vertex, is enough for a primitive that carries the material number.
      if (material >= 0)
      {
         indices.push_back(0);
         TSMesh::Primitive primitive;
         primitive.start = 0;
         primitive.count = 1;
         primitive.material = U32(material);
         primitives.push_back(primitive);
      }
      // The position, normal and texture coordinate arrays hold one entry each, which has to agree
      // with the single frame of one vertex declared below them. The bounds are set by hand, since
      // a box computed from one point would have no size.
      positions.push_back(Point3F(0, 0, 0));
      normals.push_back(Point3F(0, 0, 1));
      texCoords.push_back(Point2F(0, 0));
      frameCount = 1;
      materialFrameCount = 1;
      verticesPerFrame = 1;
      bounds = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   }

   void LoggingMesh::render(TSMaterialList* materials, const TSRenderParams& params, bool skinDirty,
                            const Vector<MatrixF>&, GFXVertexBufferHandleBase&, GFXPrimitiveBufferHandle&)
   {
      // The world matrix is read from the device at the moment of the call, so the entry shows the
      // transform the caller had set for this very mesh. Nothing is sent to the device.
      Draw draw{label, params.fade, visibility, GFX->getWorldMatrix(), skinDirty, ""};
      // The name is copied into the entry, so a material slot that changes later does not alter
      // draws already logged. With no material list the name stays empty.
      if (materials)
         draw.material = materials->getMaterialName(watchedSlot).utf8();
      // The mesh keeps only a pointer to the log, so the log must outlive it. Meshes that share
      // one log leave their draws in the order they were made.
      log->push_back(draw);
   }

   std::vector<std::string> labels(const std::vector<Draw>& log)
   {
      std::vector<std::string> out;
      for (const Draw& d : log)
         out.push_back(d.mesh);
      return out;
   }

   void RecordingCallback::setNodeTransform(TSShapeInstance*, S32 node, MatrixF& localTransform)
   {
      // Recorded before the multiplication, because the model is compared with what the callback
      // was given, not with what it left behind.
      received.push_back({node, localTransform});
      localTransform.mul(times);
   }

   // --- the node model -----------------------------------------------------------------------------

   namespace
   {
      void floats(std::ostringstream& out, const F32* values, int count)
      {
         out << '[';
         for (int i = 0; i < count; ++i)
         {
            char text[32];
            // Nine significant digits bring any 32-bit float back unchanged, so the model starts
            // from exactly the instance's values. For example, 0.1f is written as 0.100000001.
            std::snprintf(text, sizeof(text), "%.9g", double(values[i]));
            out << (i ? "," : "") << text;
         }
         out << ']';
      }
      void scalar(std::ostringstream& out, F32 value)
      {
         char text[32];
         std::snprintf(text, sizeof(text), "%.9g", double(value));
         out << text;
      }
      void point(std::ostringstream& out, const Point3F& p)
      {
         const F32 v[3] = {p.x, p.y, p.z};
         floats(out, v, 3);
      }
      void quat(std::ostringstream& out, const PackedQuat& q)
      {
         // The packed components are written as stored, without conversion to floats, so that
         // unpacking them is part of what the model works out for itself.
         out << '[' << q.x << ',' << q.y << ',' << q.z << ',' << q.w << ']';
      }
      void members(std::ostringstream& out, const IndexSet& set)
      {
         out << '[';
         bool first = true;
         // The walk ends when the set yields Capacity. A set of 1 and 4 is written as [1,4] and an
         // empty one as [].
         for (S32 i = set.first(); i < IndexSet::Capacity; set.next(i))
         {
            out << (first ? "" : ",") << i;
            first = false;
         }
         out << ']';
      }
      template <class T, class Each>
      void list(std::ostringstream& out, const char* name, const Vector<T>& values, Each each)
      {
         out << '"' << name << "\":[";
         for (U32 i = 0; i < values.size(); ++i)
         {
            if (i)
               out << ',';
            each(values[i]);
         }
         // The comma is always written, so a list can never be the last entry of its object. In
         // describeNodeState the callbacks and hands-off entries come after the lists and close
         // it.
         out << "],";
      }
   }

   // Takes a snapshot: the text holds the state at the time of the call, and later changes to the
   // threads or nodes need a new description. Keys are read by name on the Python side, so
   // renaming one here means changing nodeModel.py too.
   std::string describeNodeState(TSShapeInstance& instance)
   {
      const TSShape& s = *instance.getShape();
      std::ostringstream out;
      out << '{';
      out << "\"nodes\":[";
      for (U32 i = 0; i < s.nodes.size(); ++i)
      {
         out << (i ? "," : "") << "{\"parent\":" << s.nodes[i].parentIndex << ",\"rot\":";
         quat(out, s.defaultRotations[i]);
         out << ",\"trans\":";
         point(out, s.defaultTranslations[i]);
         out << '}';
      }
      out << "],";
      out << "\"subshapes\":[";
      for (U32 i = 0; i < s.subshapeNodeStart.size(); ++i)
         out << (i ? "," : "") << '[' << s.subshapeNodeStart[i] << ',' << s.subshapeNodeCount[i] << ']';
      out << "],";
      out << "\"shapeFlags\":" << s.flags << ",\"scaleAnimated\":" << (instance.scaleAnimated ? "true" : "false")
          << ',';
      list(out, "animRotations", s.animRotations, [&](const PackedQuat& q) { quat(out, q); });
      list(out, "animTranslations", s.animTranslations, [&](const Point3F& p) { point(out, p); });
      list(out, "animUniformScales", s.animUniformScales, [&](F32 v) { scalar(out, v); });
      list(out, "animAlignedScales", s.animAlignedScales, [&](const Point3F& p) { point(out, p); });
      list(out, "animArbitraryScaleRotations", s.animArbitraryScaleRotations, [&](const PackedQuat& q) { quat(out, q); });
      list(out, "animArbitraryScaleFactors", s.animArbitraryScaleFactors, [&](const Point3F& p) { point(out, p); });
      list(out, "sequences", s.sequences,
           [&](const TSShape::Sequence& seq)
           {
              out << "{\"flags\":" << seq.flags << ",\"priority\":" << seq.priority
                  << ",\"keyframes\":" << seq.keyframeCount << ",\"firstRotation\":" << seq.firstRotation
                  << ",\"firstTranslation\":" << seq.firstTranslation << ",\"firstScale\":" << seq.firstScale
                  << ",\"rotationNodes\":";
              members(out, seq.rotationNodes);
              out << ",\"translationNodes\":";
              members(out, seq.translationNodes);
              out << ",\"scaleNodes\":";
              members(out, seq.scaleNodes);
              out << '}';
           });
      // Pointers mean nothing to the model, so a thread is named by its position in the instance's
      // list. A thread that is not in the list gives -1.
      auto indexOf = [&](const TSThread* th) {
         for (U32 i = 0; i < instance.threads.size(); ++i)
            if (instance.threads[i] == th)
               return S32(i);
         return -1;
      };
      list(out, "threads", instance.threads,
           [&](const TSThread* th)
           {
              out << "{\"id\":" << indexOf(th) << ",\"seq\":" << th->sequence
                  << ",\"k1\":" << th->keyNum1 << ",\"k2\":" << th->keyNum2 << ",\"keyPos\":";
              scalar(out, th->keyPos);
              out << ",\"blendDisabled\":" << (th->blendDisabled ? "true" : "false")
                  << ",\"inTransition\":" << (th->inTransition ? "true" : "false") << ",\"transitionPos\":";
              scalar(out, th->transitionPos);
              out << ",\"oldRotationNodes\":";
              members(out, th->oldRotationNodes);
              out << ",\"oldTranslationNodes\":";
              members(out, th->oldTranslationNodes);
              out << ",\"oldScaleNodes\":";
              members(out, th->oldScaleNodes);
              out << '}';
           });
      list(out, "transitionThreads", instance.transitionThreads,
           [&](const TSThread* th) { out << indexOf(th); });
      list(out, "refRotations", instance.nodeReferenceRotations, [&](const PackedQuat& q) { quat(out, q); });
      list(out, "refTranslations", instance.nodeReferenceTranslations, [&](const Point3F& p) { point(out, p); });
      list(out, "refUniformScales", instance.nodeReferenceUniformScales, [&](F32 v) { scalar(out, v); });
      list(out, "refScaleFactors", instance.nodeReferenceScaleFactors, [&](const Point3F& p) { point(out, p); });
      list(out, "refScaleRotations", instance.nodeReferenceScaleRotations, [&](const PackedQuat& q) { quat(out, q); });
      const std::pair<const char*, const IndexSet*> sets[] = {
         {"transitionRotationNodes", &instance.transitionRotationNodes},
         {"transitionTranslationNodes", &instance.transitionTranslationNodes},
         {"transitionScaleNodes", &instance.transitionScaleNodes},
         {"maskRotationNodes", &instance.maskRotationNodes},
         {"maskPosXNodes", &instance.maskPosXNodes},
         {"maskPosYNodes", &instance.maskPosYNodes},
         {"maskPosZNodes", &instance.maskPosZNodes},
         {"blendDisabledNodes", &instance.blendDisabledNodes},
         {"handsOffNodes", &instance.handsOffNodes},
         {"callbackNodes", &instance.callbackNodes}};
      for (const auto& [name, set] : sets)
      {
         out << '"' << name << "\":";
         members(out, *set);
         out << ',';
      }
      out << "\"callbacks\":[";
      for (U32 i = 0; i < instance.nodeCallbacks.size(); ++i)
      {
         // The model can follow only a callback whose matrix it knows. A callback of another type
         // makes the cast null and is described with the identity matrix, as one that leaves the
         // transform alone.
         const auto* callback = dynamic_cast<const RecordingCallback*>(instance.nodeCallbacks[i].callback);
         const MatrixF times = callback ? callback->times : MatrixF(true);
         out << (i ? "," : "") << "{\"node\":" << instance.nodeCallbacks[i].node << ",\"times\":";
         floats(out, times, 16);
         out << '}';
      }
      out << "],\"handsOffLocal\":{";
      bool first = true;
      const IndexSet& handsOff = instance.handsOffNodes;
      // Stops at the node count rather than at Capacity, because the transforms are indexed by
      // node. The index is written in quotes since JSON object keys must be strings.
      for (S32 i = handsOff.first(); i < S32(s.nodes.size()); handsOff.next(i))
      {
         out << (first ? "" : ",") << '"' << i << "\":";
         floats(out, instance.nodeTransforms[i], 16);
         first = false;
      }
      out << "}}";
      return out.str();
   }

   // The model answers with one flat run of numbers: a node count, 16 values per node, a callback
   // count, then a node index and 16 values per callback. Two nodes and one callback make 1 + 32 +
   // 1 + 17 = 51 numbers.
   ModelResult nodeModel(const std::string& description)
   {
      const std::vector<double> numbers = shapetest::numbersIn(shapetest::python("nodeModel.py", {}, description));
      ModelResult result;
      size_t at = 0;
      // Shares the read position with the code around it, so each call carries on where the last
      // one stopped. Elements are taken in the same order in which floats() writes a matrix.
      auto matrix = [&] {
         MatrixF m;
         for (int e = 0; e < 16 && at < numbers.size(); ++e)
            m[e] = F32(numbers[at++]);
         return m;
      };
      // Output without numbers gives an empty result, so a test should check the number of
      // transforms before it compares them.
      if (numbers.empty())
         return result;
      const size_t nodes = size_t(numbers[at++]);
      for (size_t i = 0; i < nodes; ++i)
         result.transforms.push_back(matrix());
      // If the output ends after the node transforms, the callback count is taken as 0.
      const size_t received = at < numbers.size() ? size_t(numbers[at++]) : 0;
      for (size_t i = 0; i < received; ++i)
      {
         const S32 node = S32(numbers[at++]);
         result.received.push_back({node, matrix()});
      }
      return result;
   }

   F32 maxDifference(const MatrixF& a, const MatrixF& b)
   {
      // All 16 elements count, so one bound covers rotation, scale and translation together. Equal
      // matrices give 0.
      F32 d = 0.0f;
      for (int i = 0; i < 16; ++i)
         d = getMax(d, mFabs(a[i] - b[i]));
      return d;
   }
}
