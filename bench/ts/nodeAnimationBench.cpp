// Node animation of a 64-node skeleton with three threads (one of them blending from the sequence it
// left, one a blend thread), beside a plain Eigen loop doing the same work per node with square-root
// normalisation: the time of one node pass of one instance (the Time column).
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <Eigen/Geometry>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
   constexpr S32 NodeCount = 64;

   // Node lists of one sequence. Both passes draw their keys from it, and the order of rotated and
   // moved is the order in which the keys are stored.
   struct Track
   {
      S32 keyframes;
      std::vector<S32> rotated, moved;
   };

   // Exactly one of the three comparisons holds, so the axis is a plain x, y or z unit vector;
   // node 5 with salt 7 gives 12 % 3 == 0, the x axis, and key 0 an angle of 0.05 + 0.05 = 0.10.
   // Both benchmarks take their keys from here, which keeps their input equal.
   QuatF keyRotation(S32 node, S32 key, S32 salt)
   {
      return QuatF(Point3F(F32((node + salt) % 3 == 0), F32((node + salt) % 3 == 1), F32((node + salt) % 3 == 2)),
                   0.05f * F32(key + 1) + 0.01f * F32(node));
   }

   /// A binary tree of 64 nodes; walk and run move every node, aim 16 of them, wave (a blend) 20.
   std::unique_ptr<TSShape> makeSkeleton(std::vector<Track>& tracks)
   {
      auto shape = std::make_unique<TSShape>();
      TSShape& s = *shape;
      for (S32 i = 0; i < NodeCount; ++i)
      {
         // The parent (i - 1) / 2 is below i for every node but the root, so a parent stands
         // before its children; node 63 hangs from 31, then 15, 7, 3, 1 and 0. The Eigen loop
         // relies on this order.
         s.nodes.push_back(TSShape::Node{-1, i == 0 ? -1 : (i - 1) / 2, -1, -1, -1});
         s.defaultRotations.push_back(PackedQuat(keyRotation(i, 0, 7)));
         s.defaultTranslations.push_back(Point3F(0, 0.2f, 0.1f * F32(i % 4)));
      }
      // One subshape holds the whole tree and no objects, which leaves animate() with node work to
      // time.
      s.subshapeNodeStart = {0};
      s.subshapeNodeCount = {NodeCount};
      s.subshapeObjectStart = {0};
      s.subshapeObjectCount = {0};
      TSShape::Detail detail{};
      detail.size = 16.0f;
      detail.meanError = detail.peakError = -1.0f;
      s.details.push_back(detail);

      // every4 gets nodes 0, 4 to 60, sixteen of them; every3 is cut at twenty, so it ends at node
      // 57 and leaves out 60 and 63.
      std::vector<S32> all, every4, every3;
      for (S32 i = 0; i < NodeCount; ++i)
      {
         all.push_back(i);
         if (i % 4 == 0)
            every4.push_back(i);
         if (i % 3 == 0 && every3.size() < 20)
            every3.push_back(i);
      }
      // A track's position here is its sequence index, used by setSequence(), by the flags and
      // priorities below and as the salt of its rotations. Reordering the list means changing all
      // of these together with the Eigen loop's constants.
      tracks = {{30, all, every4}, {30, all, {}}, {10, std::vector<S32>(every4.begin(), every4.end()), {}},
                {10, every3, {}}};
      const U32 flags[] = {TSShape::Sequence::Cyclic, TSShape::Sequence::Cyclic, 0, TSShape::Sequence::Blend};
      // Priority 5 puts sequence 2 above the two with priority 1; the Eigen loop states the same
      // choice directly by picking track 2 where aims is set.
      const S32 priorities[] = {1, 1, 5, 0};
      for (size_t t = 0; t < tracks.size(); ++t)
      {
         TSShape::Sequence seq;
         seq.keyframeCount = tracks[t].keyframes;
         seq.flags = flags[t];
         seq.priority = priorities[t];
         seq.duration = 1.0f;
         // Taken before this sequence's keys are appended, so it is the index of its first key.
         // Key k of the r-th rotated node lies at firstRotation + r * keyframeCount + k; sequence
         // 1 starts at 64 * 30 = 1920 and sequence 2 at 3840.
         seq.firstRotation = S32(s.animRotations.size());
         for (S32 node : tracks[t].rotated)
         {
            seq.rotationNodes.add(node);
            for (S32 k = 0; k < seq.keyframeCount; ++k)
               s.animRotations.push_back(PackedQuat(keyRotation(node, k, S32(t))));
         }
         seq.firstTranslation = S32(s.animTranslations.size());
         for (S32 node : tracks[t].moved)
         {
            seq.translationNodes.add(node);
            for (S32 k = 0; k < seq.keyframeCount; ++k)
               s.animTranslations.push_back(Point3F(0.01f * F32(k), 0.2f, 0.05f * F32(node % 5)));
         }
         // Has to come after both node sets are filled and before push_back, which stores a copy
         // that later changes to seq would not reach.
         seq.updateDirtyFlags();
         s.sequences.push_back(seq);
      }
      s.init();
      return shape;
   }

   void BM_AnimateNodes(benchmark::State& state)
   {
      std::vector<Track> tracks;
      auto shape = makeSkeleton(tracks);
      // The instance works on a raw pointer to the shape; shape is declared first and so is
      // destroyed after it.
      TSShapeInstance instance(shape.get(), false);
      TSThread* walk = instance.addThread();
      TSThread* aim = instance.addThread();
      TSThread* wave = instance.addThread();
      instance.setSequence(walk, 0, 0.3f);
      instance.setSequence(aim, 2, 0.45f);
      instance.setSequence(wave, 3, 0.6f);
      // Evaluates the pose of sequence 0 before the transition starts from it. Advancing by 0.4 in
      // a transition of length 1.0 then leaves it 0.4 of the way through, the value of
      // transitionPos in the Eigen loop.
      instance.animate(0);
      instance.transitionToSequence(walk, 1, 0.1f, 1.0f, true);
      instance.advanceAllThreads(0.4f);
      instance.animate(0);
      for (auto _ : state)
      {
         // The previous animate() has brought the transforms up to date, so they are marked stale
         // again; otherwise later iterations would have no node pass to time.
         instance.setDirty(TSShapeInstance::TransformsDirty);
         instance.animate(0);
         benchmark::DoNotOptimize(instance.nodeTransforms[NodeCount - 1]);
      }
   }
   BENCHMARK(BM_AnimateNodes);

   /// The same pass written plainly: per node the winning thread's rotation (a normalised blend), the
   /// transition's blend from the reference pose, the blend thread's relative transform, the parent.
   void BM_EigenNodes(benchmark::State& state)
   {
      std::vector<Track> tracks;
      auto shape = makeSkeleton(tracks);
      // Eigen's constructor takes w first, although coeffs() holds x, y, z, w.
      auto toEigen = [](const QuatF& q) { return Eigen::Quaternionf(q.w, q.x, q.y, q.z); };
      // q and -q are the same rotation, so a is negated when the dot product is negative and the
      // blend takes the shorter way round. The weighted sum is shorter than unit length and needs
      // the normalisation before use as a rotation.
      auto nlerp = [](const Eigen::Quaternionf& a, const Eigen::Quaternionf& b, float t) {
         Eigen::Quaternionf from = a;
         if (a.dot(b) < 0.0f)
            from.coeffs() = -from.coeffs();
         Eigen::Quaternionf r;
         r.coeffs() = from.coeffs() + t * (b.coeffs() - from.coeffs());
         r.normalize();
         return r;
      };
      // Keyframes per track and node, as the instance reads them.
      struct Keys
      {
         std::vector<Eigen::Quaternionf> rotation;
         std::vector<Eigen::Vector3f> translation;
      };
      std::vector<std::vector<Keys>> keys(tracks.size(), std::vector<Keys>(NodeCount));
      for (size_t t = 0; t < tracks.size(); ++t)
         for (S32 node : tracks[t].rotated)
            for (S32 k = 0; k < tracks[t].keyframes; ++k)
            {
               // Packing and unpacking gives the Eigen pass the same rounded rotations that the
               // shape stores. Translations are filled for each rotated node, but the timed loop
               // reads them just where moves is set.
               keys[t][node].rotation.push_back(toEigen(PackedQuat(keyRotation(node, k, S32(t))).toFloatQuat()));
               keys[t][node].translation.push_back(Eigen::Vector3f(0.01f * k, 0.2f, 0.05f * (node % 5)));
            }
      std::vector<Eigen::Quaternionf> reference(NodeCount);
      std::vector<Eigen::Vector3f> defaults(NodeCount);
      for (S32 i = 0; i < NodeCount; ++i)
      {
         reference[i] = toEigen(shape->defaultRotations[i].toFloatQuat());
         defaults[i] = Eigen::Vector3f(0, 0.2f, 0.1f * (i % 4));
      }
      std::vector<Eigen::Affine3f> world(NodeCount);
      // Fixed key index and fraction per track, standing in for thread positions. Each index plus
      // one must stay below the track's keyframe count: 9 + 1 against 30 for track 1, 6 + 1
      // against 10 for track 3.
      const S32 k1[] = {3, 9, 4, 6};
      const float keyPos[] = {0.3f, 0.7f, 0.5f, 0.25f};
      const float transitionPos = 0.4f;
      std::vector<bool> aims(NodeCount, false), waves(NodeCount, false), moves(NodeCount, false);
      for (S32 node : tracks[2].rotated)
         aims[node] = true;
      for (S32 node : tracks[3].rotated)
         waves[node] = true;
      for (S32 node : tracks[0].moved)
         moves[node] = true;
      for (auto _ : state)
      {
         for (S32 i = 0; i < NodeCount; ++i)
         {
            const size_t track = aims[i] ? 2 : 1;
            const Keys& k = keys[track][i];
            Eigen::Quaternionf q = nlerp(k.rotation[k1[track]], k.rotation[k1[track] + 1], keyPos[track]);
            q = nlerp(reference[i], q, transitionPos);
            Eigen::Vector3f p = defaults[i];
            if (moves[i])
               p = p + transitionPos * (keys[0][i].translation[k1[0] + 1] - p);
            Eigen::Affine3f local = Eigen::Translation3f(p) * q;
            if (waves[i])
            {
               const Keys& w = keys[3][i];
               // Multiplying on the right applies the blend rotation in the node's own frame,
               // before its local transform.
               local = local * Eigen::Affine3f(nlerp(w.rotation[k1[3]], w.rotation[k1[3] + 1], keyPos[3]));
            }
            const S32 parent = shape->nodes[i].parentIndex;
            // world[parent] already belongs to this pass because the parent has a lower index.
            world[i] = parent >= 0 ? world[parent] * local : local;
         }
         benchmark::DoNotOptimize(world[NodeCount - 1]);
      }
   }
   BENCHMARK(BM_EigenNodes);
}
