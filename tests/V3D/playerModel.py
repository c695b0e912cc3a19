#!/usr/bin/env python3
"""A numpy float32 model of the character, written from its rules, for the engine's tests to compare with.

  playerModel.py ground   each input line is a JSON object {"ground": [[x, y, z], ...], "dir": [x, y, z]}:
                          the translations after each ground frame of a sequence and the table direction of
                          its entry; prints "speed dx dy dz velocityScale" (%.9g), the entry's ground info.
"""
import json
import sys

import numpy as np

f32 = np.float32


def ground_at(frames, position):
    """The ground translation at a position of the sequence: frame 0 is the start, frame j the pose after
    j steps, positions just short of 1 read between the last two frames."""
    n = len(frames)
    f = f32(n) * (f32(position) * f32(0.999999))
    k = int(f)
    frac = f32(f - f32(k))
    if k >= n:
        k, frac = n - 1, f32(1)
    a = np.zeros(3, dtype=f32) if k == 0 else np.array(frames[k - 1], dtype=f32)
    b = np.array(frames[k], dtype=f32)
    return a + (b - a) * frac


def ground_info(frames, table_dir):
    table_dir = np.array(table_dir, dtype=f32)
    d = ground_at(frames, 1.0) if frames else np.zeros(3, dtype=f32)
    speed = f32(np.sqrt(np.sum(d * d, dtype=f32)))
    scale = 1
    if speed >= f32(0.01):
        d = d * (f32(1) / speed)
    elif np.sqrt(np.sum(table_dir * table_dir, dtype=f32)) > f32(0.01):
        d, speed, scale = table_dir, f32(1), 0
    else:
        speed = f32(0)
    return speed, d, scale


def main():
    mode = sys.argv[1]
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        if mode == "ground":
            request = json.loads(line)
            speed, d, scale = ground_info(request["ground"], request["dir"])
            print("%.9g %.9g %.9g %.9g %d" % (speed, d[0], d[1], d[2], scale))




# --- Player::updateMove ------------------------------------------------------------------------------------

TICK = f32(0.032)
GRAVITY = f32(-20)
PI = f32(np.pi)
TWO_PI = f32(2 * np.pi)
SECTORS = [(0, 0, 1), (45, 1, 1), (90, 1, 0), (135, 1, -1), (180, 0, -1), (225, -1, -1), (270, -1, 0),
           (315, -1, 1)]
POSE_GROUP = {1: "crouch", 2: "prone", 4: "shotgun", 5: "sniper", 6: "machinegun", 7: "revo"}


def vec(v):
    return np.array(v, dtype=f32)


def length(v):
    return f32(np.sqrt(f32(np.dot(v, v))))


def limit(v, most):
    n = length(v)
    return v * f32(most / n) if n > most else v


def normalized(v):
    n = length(v)
    return v * (f32(1) / n) if n != 0 else v


def yaw_matrix(yaw):
    c, s = f32(np.cos(yaw)), f32(np.sin(yaw))
    # Columns: right (c, -s, 0), forward (s, c, 0) and up of the engine's rotation about z.
    return vec([[c, s, 0], [-s, c, 0], [0, 0, 1]])


def quantise(x, y, old_angle):
    if x == 0 and y == 0:
        return old_angle, 0, 0
    angle = np.degrees(np.arctan2(np.float32(y), np.float32(x)).astype(f32)).astype(f32)
    if angle < 0:
        angle = f32(angle + f32(360))
    index = 0
    if 22.5 <= angle < 337.5:
        index = 1
        while index < 7 and angle >= 22.5 + 45 * index:
            index += 1
    return SECTORS[index]


def update_move(s, m, d):
    """One tick of the movement rules for state s, move m and datablock d; returns the new state."""
    s = dict(s)
    vel = vec(s["vel"])
    swimming = s["coverage"] > 0.65
    s["swimming"] = swimming
    head_x, head_z, yaw = f32(s["pitch"]), f32(s["headYaw"]), f32(s["yaw"])
    p = f32(m["pitch"])
    if s["tranq"] > 0:
        p = f32(p + f32(np.sin(f32(s["time"]) / f32(s["tpitch"]))) * f32(s["tranq"]))
    if p > PI:
        p = f32(p - TWO_PI)
    head_x = f32(min(max(f32(head_x + p), f32(d["minLookAngle"])), f32(d["maxLookAngle"])))
    y = f32(m["yaw"])
    if s["tranq"] > 0:
        y = f32(y + f32(np.cos(f32(s["time"]) / f32(s["tyaw"]))) * f32(s["tranq"]))
    if y > PI:
        y = f32(y - TWO_PI)
    if m["freeLook"] and s["thirdPerson"]:
        head_z = f32(min(max(f32(head_z + y), f32(-d["maxFreelookAngle"])), f32(d["maxFreelookAngle"])))
    else:
        yaw = f32(yaw + y)
        head_z = f32(head_z * f32(0.5))
    while yaw < 0:
        yaw = f32(yaw + TWO_PI)
    while yaw > TWO_PI:
        yaw = f32(yaw - TWO_PI)
    s["pitch"], s["headYaw"], s["yaw"] = float(head_x), float(head_z), float(yaw)

    rot = yaw_matrix(yaw)
    right, forward, up = rot[:, 0], rot[:, 1], rot[:, 2]
    move_vec = right * f32(m["x"]) + forward * f32(m["y"])
    s["moveAngle"], s["moveForward"], s["moveRight"] = quantise(m["x"], m["y"], s["moveAngle"])
    if swimming:
        g = d["swim"]
    elif s["pose"] in POSE_GROUP:
        g = d[POSE_GROUP[s["pose"]]]
    else:
        g = d["stand"]
    if m["y"] > 0:
        speed = max(f32(f32(g[1]) * f32(m["y"])), f32(f32(g[3]) * f32(abs(m["x"]))))
    else:
        speed = max(f32(f32(g[2]) * f32(abs(m["y"]))), f32(f32(g[3]) * f32(abs(m["x"]))))
    mass = f32(d["mass"])

    acc = vec([0, 0, GRAVITY * f32(s["gravityMod"]) * TICK])
    run, jump, normal = s["run"], s["jump"], vec(s["normal"])
    if jump:
        s["jumpNormal"] = list(map(float, normal))
    energy = f32(s["energy"])
    if run:
        s["jumping"], s["contactTimer"] = False, 0
        dd = f32(-np.dot(acc, normal))
        if dd > 0:
            acc = acc + normal * f32(dd + f32(0.002))
            if length(acc) < 0.0001:
                acc = vec([0, 0, 0])
        pv = vec([0, 0, 0])
        if energy >= f32(d["minRunEnergy"]):
            pv = move_vec
            if speed != 0:
                energy = f32(energy - f32(d["runEnergyDrain"]))
        n_pv = length(pv)
        if not s["jetting"] and n_pv > 0:
            n = np.cross(pv, vec([0, 0, 1])).astype(f32) * f32(f32(1) / n_pv)
            c = normal - n * f32(np.dot(n, normal))
            pv = pv - c * f32(np.dot(pv, c))
        if np.any(pv != 0):
            pv = normalized(pv) * speed
        run_acc = pv - (vel + acc)
        run_acc = limit(run_acc, f32(f32(d["runForce"]) / mass * TICK))
        acc = acc + run_acc
    elif np.any(normal * normal > 0.0001):
        s["jumping"] = False
        acc = acc - normal * f32(f32(2) * f32(np.dot(normal, acc)))
    if not run:
        if not swimming and d["airControl"] > 0:
            pv = normalized(move_vec) * speed if np.any(move_vec != 0) else move_vec
            air = vec([(pv[0] - acc[0]) * f32(d["airControl"]), (pv[1] - acc[1]) * f32(d["airControl"]), 0])
            acc = acc + limit(air, f32(f32(d["runForce"]) / mass * TICK * f32(0.3)))
        elif swimming:
            c, sn = f32(np.cos(head_x)), f32(np.sin(head_x))
            pitch_rot = vec([[1, 0, 0], [0, c, sn], [0, -sn, c]])
            srot = (rot @ pitch_rot).astype(f32)
            pv = srot[:, 0] * f32(m["x"]) + srot[:, 1] * f32(m["y"]) + srot[:, 2] * f32(m["z"])
            if energy >= f32(d["minRunEnergy"]):
                if speed != 0:
                    energy = f32(energy - f32(d["runEnergyDrain"]))
            else:
                pv = vec([0, 0, 0])
            if np.any(pv != 0):
                pv = normalized(pv) * speed
            acc = acc + limit(pv - vel, f32(f32(d["swim"][0]) / mass * TICK))
        s["contactTimer"] += 1

    jn = vec(s["jumpNormal"])
    can_jump = s["jumpDelay"] == 0 and energy >= f32(d["minJumpEnergy"]) and s["jumpContact"] < 8
    if m["trigger"][2] and can_jump:
        s["jumping"] = True
        if vel[2] <= f32(d["maxJumpSpeed"]):
            lo, hi = f32(d["minJumpSpeed"]), f32(d["maxJumpSpeed"])
            fade = f32(1) if vel[2] <= lo else f32(f32(1) - (vel[2] - lo) / (hi - lo))
            direction = normalized(move_vec)
            height = f32(f32(s["scaleZ"]) * f32(0.25) + f32(0.75))
            impulse = f32(f32(d["jumpForce"]) / mass)
            if d["jumpTowardsNormal"]:
                dot = f32(np.dot(direction, jn))
                if dot > 0:
                    acc[0] = f32(acc[0] + direction[0] * impulse * dot)
                    acc[1] = f32(acc[1] + direction[1] * impulse * dot)
                acc[2] = f32(acc[2] + jn[2] * height * impulse * fade)
            else:
                acc[2] = f32(acc[2] + height * impulse * fade)
            s["jumpDelay"] = d["jumpDelay"]
            energy = f32(energy - f32(d["jumpEnergyDrain"]))
            s["jumpContact"] = 8
    elif jump:
        s["jumpDelay"] = max(s["jumpDelay"] - 1, 0)
        s["jumpContact"] = 0
    else:
        s["jumpContact"] += 1

    if m["trigger"][1] and energy >= f32(d["jetMinJumpEnergy"]) and d["jetJumpForce"] != 0:
        s["jetting"] = True
        if vel[2] <= f32(d["jetMaxJumpSpeed"]):
            lo, hi = f32(d["jetMinJumpSpeed"]), f32(d["jetMaxJumpSpeed"])
            fade = f32(1) if vel[2] <= lo else f32(f32(1) - (vel[2] - lo) / (hi - lo))
            impulse = f32(f32(d["jetJumpForce"]) / mass)
            direction = normalized(move_vec)
            dot = f32(np.dot(direction, jn))
            acc[2] = f32(acc[2] + jn[2] * impulse * fade)
            if dot > 0:
                acc[0] = f32(acc[0] + direction[0] * impulse * dot)
                acc[1] = f32(acc[1] + direction[1] * impulse * dot)
            energy = f32(energy - f32(d["jetJumpEnergyDrain"]))
    else:
        s["jetting"] = False

    acc = acc + vec(s["appliedForce"]) / mass * TICK
    vel = vel + acc
    h = f32(np.sqrt(vel[0] * vel[0] + vel[1] * vel[1]))
    if h > f32(d["horizResistSpeed"]):
        sp = min(h, f32(d["horizMaxSpeed"]))
        sp = f32(sp - (sp - f32(d["horizResistSpeed"])) * f32(d["horizResistFactor"]) * TICK)
        vel[0] = f32(vel[0] * f32(sp / h))
        vel[1] = f32(vel[1] * f32(sp / h))
    if vel[2] > f32(d["upResistSpeed"]):
        vel[2] = min(vel[2], f32(d["upMaxSpeed"]))
        vel[2] = f32(vel[2] - (vel[2] - f32(d["upResistSpeed"])) * f32(d["upResistFactor"]) * TICK)
    b = f32(s["buoyancy"])
    if b != 0 and not (b <= 1 and not np.any(vel != 0) and run):
        force = f32(TICK * GRAVITY * b * f32(s["gravityMod"]))
        if f32(s["posZ"]) + vel[2] * TICK * f32(2) > f32(s["liquidHeight"]):
            force = f32(force * f32(0.1))
        vel[2] = f32(vel[2] - force)
    vel = vel - vel * f32(s["drag"]) * TICK
    if np.all(vel * vel <= 0.0001):
        vel = vec([0, 0, 0])
    if run:
        s["falling"] = False
    elif s["exactPlayer"]:
        s["falling"] = bool(vel[2] < -10)
    s["vel"], s["energy"] = list(map(float, vel)), float(energy)

    # The pose the triggers ask for (every pose's animation is in the model's shape unless listed).
    def may(pose):
        return (not s["falling"]) and pose not in s["missingPoses"] and not swimming
    pose = s["pose"]
    if swimming:
        pose = 3
    else:
        if run and m["trigger"][3] and may(1):
            s["pose"] = 1
            return s
        if run and m["trigger"][4] and may(2):
            s["pose"] = 2
            return s
        for trig, candidate in ((5, 4), (6, 5), (7, 6), (8, 7)):
            if m["trigger"][trig] and may(candidate):
                pose = candidate
                break
        else:
            pose = 0
    s["pose"] = pose
    return s


def format_state(s):
    v = s["vel"]
    return "pitch=%.9g yaw=%.9g headYaw=%.9g vel=%.9g,%.9g,%.9g energy=%.9g jumpDelay=%d jumpContact=%d " \
           "contactTimer=%d pose=%d jumping=%d jetting=%d falling=%d moveAngle=%d" % (
               f32(s["pitch"]), f32(s["yaw"]), f32(s["headYaw"]), f32(v[0]), f32(v[1]), f32(v[2]),
               f32(s["energy"]), s["jumpDelay"], s["jumpContact"], s["contactTimer"], s["pose"], s["jumping"],
               s["jetting"], s["falling"], s["moveAngle"])


def move_main():
    """Each input line: JSON {"data": {...}} once, then {"state": {...}, "move": {...}} per tick; prints the
    state after each tick's move."""
    data = None
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        request = json.loads(line)
        if "data" in request:
            data = request["data"]
            continue
        print(format_state(update_move(request["state"], request["move"], data)))


if __name__ == "__main__" and len(sys.argv) > 1 and sys.argv[1] == "move":
    move_main()
    sys.exit(0)


# --- the ground conform of a dying character ----------------------------------------------------------------

def conform_main():
    """Each input line: JSON {"slope": degrees, "height": h, "radius": r, "ticks": n} for a character on a ramp
    rising along +y; prints the lean normal and the sink after n tick calls."""
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        r = json.loads(line)
        a = np.radians(r["slope"])
        target = vec([0, -np.sin(a), np.cos(a)])  # the ramp's plane, met by the three corner rays
        normal, sink = vec([0, 0, 1]), f32(0)
        step = f32(TICK * f32(0.25))
        for _ in range(r["ticks"]):
            normal = vec([min(n + step, t) if n < t else max(n - step, t) for n, t in zip(normal, target)])
            if r["height"] < 2.2 and np.any(normal * normal > 0.0001) and target[2] > 0.01:
                wanted = f32(r["radius"]) * f32(np.sqrt(target[0] ** 2 + target[1] ** 2)) / target[2] * f32(0.5)
                s_step = f32(TICK * f32(0.15))
                sink = min(f32(sink + s_step), wanted) if sink < wanted else max(f32(sink - s_step), wanted)
        print("%.6f %.6f %.6f %.6f" % (normal[0], normal[1], normal[2], sink))


if __name__ == "__main__" and len(sys.argv) > 1 and sys.argv[1] == "conform":
    conform_main()
    sys.exit(0)


if __name__ == "__main__":
    main()
