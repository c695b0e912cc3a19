#!/usr/bin/python3
"""Node animation of a shape instance, written independently in numpy single precision: one pass per
subshape in order, layering per node the default pose, the non-blend threads by priority, per-axis masks,
transitions from the captured reference pose, scales, game-code callbacks, blend threads and the parent
product.

Reads the instance's state as JSON on standard input (rigSupport.cpp describes it) and prints the node
count, then every node's shape-space matrix (16 values, row-major), then the number of callback calls and
for each its node and the local matrix it received.

Nodes that callbacks fill and hands-off nodes are taken to have kept their default pose in the work arrays
(the tests take nodes over before any thread animates them).
"""
import json
import sys

import numpy as np

f32 = np.float32
BLEND = 0x8
UNIFORM, ALIGNED, ARBITRARY = 0x1, 0x2, 0x4


def scale_kind(flags):
    if flags & ARBITRARY:
        return ARBITRARY
    if flags & ALIGNED:
        return ALIGNED
    return UNIFORM if flags & UNIFORM else 0


def unpack(q):
    return [f32(c) / f32(32767.0) for c in q]


def dot4(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]


def interpolate_quat(a, b, t):
    """Linear blend along the shorter way, renormalised by the two polynomial fits of 1/sqrt(l)."""
    t = f32(t)
    if dot4(a, b) < f32(0.0):
        a = [-c for c in a]
    r = [a[i] + t * (b[i] - a[i]) for i in range(4)]
    l = r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]
    if l < f32(0.857):
        k = l * (l * f32(0.699368) - f32(1.819985)) + f32(2.126369)
    else:
        k = l * (l * f32(0.454012) - f32(1.403517)) + f32(1.949542)
    return [c * k for c in r]


def quat_matrix(q):
    x, y, z, w = q
    m = np.identity(4, dtype=np.float32)
    if x * x + y * y + z * z < f32(1e-19):
        return m
    two, one = f32(2.0), f32(1.0)
    m[0, 0] = one - two * (y * y + z * z)
    m[0, 1] = two * (x * y + w * z)
    m[0, 2] = two * (x * z - w * y)
    m[1, 0] = two * (x * y - w * z)
    m[1, 1] = one - two * (x * x + z * z)
    m[1, 2] = two * (y * z + w * x)
    m[2, 0] = two * (x * z + w * y)
    m[2, 1] = two * (y * z - w * x)
    m[2, 2] = one - two * (x * x + y * y)
    return m


def lerp(p1, p2, t):
    t = f32(t)
    return [f32(p1[i]) + t * (f32(p2[i]) - f32(p1[i])) for i in range(3)]


def column(m, values):
    for r in range(3):
        m[r, 3] = values[r]


def mul(a, b):
    return (a.astype(np.float64) @ b.astype(np.float64)).astype(np.float32)


def scaled(m, s):
    out = m.copy()
    for c in range(3):
        out[:, c] = out[:, c] * f32(s[c])
    return out


def arbitrary_matrix(rotation, factors):
    r = quat_matrix(rotation).astype(np.float64)
    return (r @ np.diag([factors[0], factors[1], factors[2], 1.0]) @ np.linalg.inv(r)).astype(np.float32)


class Model:
    def __init__(self, state):
        self.s = state
        self.n = len(state["nodes"])
        self.kind = scale_kind(state["shapeFlags"])
        seqs = state["sequences"]
        threads = [dict(t) for t in state["threads"]]
        for t in threads:
            t["record"] = seqs[t["seq"]]
        # Non-blend threads first, higher priority first; equal ones keep their order.
        key = lambda t: (1 if t["record"]["flags"] & BLEND else 0, -t["record"]["priority"])
        self.threads = sorted(threads, key=key)
        by_id = {t["id"]: t for t in threads}
        self.transition = sorted([by_id[i] for i in state["transitionThreads"]], key=key)
        self.defaults_rot = [unpack(nd["rot"]) for nd in state["nodes"]]
        self.defaults_trans = [[f32(v) for v in nd["trans"]] for nd in state["nodes"]]
        self.rot = [list(q) for q in self.defaults_rot]
        self.trans = [list(p) for p in self.defaults_trans]
        self.uniform = [f32(1.0)] * self.n
        self.aligned = [[f32(1.0)] * 3 for _ in range(self.n)]
        self.arbitrary = [([f32(0), f32(0), f32(0), f32(1)], [f32(1.0)] * 3) for _ in range(self.n)]
        self.transforms = [np.identity(4, dtype=np.float32) for _ in range(self.n)]
        self.received = []

    def sets(self, name):
        return set(self.s[name])

    # keyframe f of member k of a sequence
    def key_rot(self, seq, f, k):
        return unpack(self.s["animRotations"][seq["firstRotation"] + k * seq["keyframes"] + f])

    def key_trans(self, seq, f, k):
        return self.s["animTranslations"][seq["firstTranslation"] + k * seq["keyframes"] + f]

    def key_scale(self, seq, f, k):
        """The keyframe as (uniform, aligned, arbitrary) in the sequence's own kind."""
        i = seq["firstScale"] + k * seq["keyframes"] + f
        kind = scale_kind(seq["flags"])
        if kind == ARBITRARY:
            return ("arbitrary", (unpack(self.s["animArbitraryScaleRotations"][i]),
                                  [f32(v) for v in self.s["animArbitraryScaleFactors"][i]]))
        if kind == ALIGNED:
            return ("aligned", [f32(v) for v in self.s["animAlignedScales"][i]])
        return ("uniform", f32(self.s["animUniformScales"][i]))

    def thread_scale(self, th, k):
        seq = th["record"]
        kind1, s1 = self.key_scale(seq, th["k1"], k)
        _, s2 = self.key_scale(seq, th["k2"], k)
        t = f32(th["keyPos"])
        if kind1 == "arbitrary":
            return (interpolate_quat(s1[0], s2[0], t), lerp(s1[1], s2[1], t))
        if kind1 == "aligned":
            return ([f32(0), f32(0), f32(0), f32(1)], lerp(s1, s2, t))
        s = s1 + t * (s2 - s1)
        return ([f32(0), f32(0), f32(0), f32(1)], [s, s, s])

    def run(self, a, b):
        s = self.s
        n = self.n
        hands_off = self.sets("handsOffNodes")
        callbacks = self.sets("callbackNodes")
        mask_rot = self.sets("maskRotationNodes")
        mask_x, mask_y, mask_z = self.sets("maskPosXNodes"), self.sets("maskPosYNodes"), self.sets("maskPosZNodes")
        mask_pos = mask_x | mask_y | mask_z
        first_blend = len(self.threads)
        for i, th in enumerate(self.threads):
            if th["record"]["flags"] & BLEND:
                first_blend = i
                break
        plain, blends = self.threads[:first_blend], self.threads[first_blend:]

        rot, trans, scale = set(range(n)), set(range(n)), set(range(n))
        for th in plain:
            rot -= set(th["record"]["rotationNodes"])
            trans -= set(th["record"]["translationNodes"])
            scale -= set(th["record"]["scaleNodes"])
        rot = (rot - callbacks - hands_off) | mask_rot
        trans = (trans | mask_pos) - callbacks - hands_off
        rot_owner, trans_owner, scale_owner = {}, {}, {}
        for i in range(a, b):
            if i in rot:
                self.rot[i] = list(self.defaults_rot[i])
            if i in trans:
                self.trans[i] = list(self.defaults_trans[i])
        rot |= hands_off | callbacks
        trans = (trans - mask_pos) | hands_off | callbacks

        if s["scaleAnimated"]:
            scale -= callbacks | hands_off
            for i in range(a, b):
                if i in scale:
                    self.set_identity_scale(i)
            scale |= hands_off | callbacks
        else:
            for i in range(a, b):
                self.set_identity_scale(i)

        for th in plain:
            seq = th["record"]
            t = f32(th["keyPos"])
            for k, i in enumerate(sorted(seq["rotationNodes"])):
                if i >= b:
                    break
                if i < a or i in rot:
                    continue
                self.rot[i] = interpolate_quat(self.key_rot(seq, th["k1"], k), self.key_rot(seq, th["k2"], k), t)
                rot_owner[i] = th
                rot.add(i)
            for k, i in enumerate(sorted(seq["translationNodes"])):
                if i >= b:
                    break
                if i < a or i in trans:
                    continue
                value = lerp(self.key_trans(seq, th["k1"], k), self.key_trans(seq, th["k2"], k), t)
                if i in mask_pos:
                    for axis, mask in enumerate((mask_x, mask_y, mask_z)):
                        if i not in mask:
                            self.trans[i][axis] = value[axis]
                else:
                    self.trans[i] = value
                    trans_owner[i] = th
                trans.add(i)
            if s["scaleAnimated"]:
                for k, i in enumerate(sorted(seq["scaleNodes"])):
                    if i >= b:
                        break
                    if i < a or i in scale:
                        continue
                    rotation, factors = self.thread_scale(th, k)
                    if self.kind == ARBITRARY:
                        self.arbitrary[i] = (rotation, factors)
                    elif self.kind == ALIGNED:
                        self.aligned[i] = factors
                    else:
                        self.uniform[i] = factors[0]
                    scale_owner[i] = th
                    scale.add(i)

        if self.transition:
            self.blend_transitions(a, b, rot_owner, trans_owner, scale_owner)

        for i in range(a, b):
            if i in hands_off:
                self.transforms[i] = np.array(s["handsOffLocal"][str(i)], dtype=np.float32).reshape(4, 4)
            else:
                m = quat_matrix(self.rot[i])
                column(m, self.trans[i])
                self.transforms[i] = m
        if s["scaleAnimated"]:
            for i in range(a, b):
                if i not in hands_off:
                    self.transforms[i] = self.apply_scale(self.transforms[i], i)

        if s["callbacks"]:
            lo, hi = max(a, min(callbacks or [2048])), min(b, max(callbacks or [-1]) + 1)
            for entry in s["callbacks"]:
                node = entry["node"]
                if lo <= node < hi:
                    self.received.append((node, self.transforms[node].copy()))
                    times = np.array(entry["times"], dtype=np.float32).reshape(4, 4)
                    self.transforms[node] = mul(self.transforms[node], times)

        blend_disabled = self.sets("blendDisabledNodes")
        for th in blends:
            if not th["blendDisabled"]:
                self.apply_blend(th, a, b, blend_disabled)

        for i in range(a, b):
            p = s["nodes"][i]["parent"]
            if p >= 0:
                self.transforms[i] = mul(self.transforms[p], self.transforms[i])

    def set_identity_scale(self, i):
        self.uniform[i] = f32(1.0)
        self.aligned[i] = [f32(1.0)] * 3
        self.arbitrary[i] = ([f32(0), f32(0), f32(0), f32(1)], [f32(1.0)] * 3)

    def apply_scale(self, m, i):
        if self.kind == ARBITRARY:
            return mul(m, arbitrary_matrix(*self.arbitrary[i]))
        if self.kind == ALIGNED:
            return scaled(m, self.aligned[i])
        return scaled(m, [self.uniform[i]] * 3)

    def transition_thread(self, i, owner, old, current):
        if owner is not None and owner["inTransition"]:
            return owner
        for th in self.transition:
            if i in th[old] or i in th["record"][current]:
                return th
        return None

    def blend_transitions(self, a, b, rot_owner, trans_owner, scale_owner):
        s = self.s
        for i in sorted(s["transitionRotationNodes"]):
            if a <= i < b:
                th = self.transition_thread(i, rot_owner.get(i), "oldRotationNodes", "rotationNodes")
                if th:
                    self.rot[i] = interpolate_quat(unpack(s["refRotations"][i]), self.rot[i], th["transitionPos"])
        for i in sorted(s["transitionTranslationNodes"]):
            if a <= i < b:
                th = self.transition_thread(i, trans_owner.get(i), "oldTranslationNodes", "translationNodes")
                if th:
                    self.trans[i] = lerp(s["refTranslations"][i], self.trans[i], th["transitionPos"])
        if not s["scaleAnimated"]:
            return
        for i in sorted(s["transitionScaleNodes"]):
            if a <= i < b:
                th = self.transition_thread(i, scale_owner.get(i), "oldScaleNodes", "scaleNodes")
                if not th:
                    continue
                t = f32(th["transitionPos"])
                if self.kind == UNIFORM:
                    ref = f32(s["refUniformScales"][i])
                    self.uniform[i] = ref + t * (self.uniform[i] - ref)
                elif self.kind == ALIGNED:
                    self.aligned[i] = lerp(s["refScaleFactors"][i], self.aligned[i], t)
                elif self.kind == ARBITRARY:
                    rotation, factors = self.arbitrary[i]
                    self.arbitrary[i] = (interpolate_quat(unpack(s["refScaleRotations"][i]), rotation, t),
                                         lerp(s["refScaleFactors"][i], factors, t))

    def apply_blend(self, th, a, b, disabled):
        """A blend sequence holds transforms relative to its reference pose, multiplied on top."""
        seq = th["record"]
        rots, transs, scales = set(seq["rotationNodes"]), set(seq["translationNodes"]), set(seq["scaleNodes"])
        t = f32(th["keyPos"])
        kr = kt = ks = 0
        for i in sorted(rots | transs | scales):
            if i >= b:
                break
            if i < a or i in disabled:
                kr += i in rots
                kt += i in transs
                ks += i in scales
                continue
            m = np.identity(4, dtype=np.float32)
            if i in rots:
                m = quat_matrix(interpolate_quat(self.key_rot(seq, th["k1"], kr), self.key_rot(seq, th["k2"], kr), t))
                kr += 1
            if i in transs:
                column(m, lerp(self.key_trans(seq, th["k1"], kt), self.key_trans(seq, th["k2"], kt), t))
                kt += 1
            if i in scales:
                # Each sequence's scale keyframes are of its own kind.
                rotation, factors = self.thread_scale(th, ks)
                if scale_kind(seq["flags"]) == ARBITRARY:
                    m = mul(m, arbitrary_matrix(rotation, factors))
                else:
                    m = scaled(m, factors)
                ks += 1
            self.transforms[i] = mul(self.transforms[i], m)


def main():
    state = json.load(sys.stdin)
    model = Model(state)
    for a, count in state["subshapes"]:
        model.run(a, a + count)
    out = [str(model.n)]
    for m in model.transforms:
        out.append(" ".join(repr(float(v)) for v in m.reshape(16)))
    out.append(str(len(model.received)))
    for node, m in model.received:
        out.append(str(node) + " " + " ".join(repr(float(v)) for v in m.reshape(16)))
    print("\n".join(out))


if __name__ == "__main__":
    main()
