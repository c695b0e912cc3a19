#!/usr/bin/env python3
"""Reference of a combat bot's tactical step around its enemy.

The bot stands at the origin and its enemy on the y axis. Request lines:
  "reset" starts a new bot (holding);
  "chase flee strafe chaseNear chaseFar fleeNear fleeFar distance ox oy oz" is one think, where o is the
  strafe offset of that think (zero without strafing).
Answer per think: "state action x y z" with state 0 chasing, 1 holding, 2 fleeing; action 0 nothing, 1 go
to (x, y, z), 2 stop.
"""
import math
import sys

CHASING, HOLDING, FLEEING = 0, 1, 2

state = HOLDING
for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    if words[0] == "reset":
        state = HOLDING
        continue
    v = [float(w) for w in words]
    chase, flee, strafe = int(v[0]), int(v[1]), int(v[2])
    c_near, c_far, f_near, f_far, d = v[3:8]
    offset = v[8:11]
    enemy = (0.0, d, 0.0)
    ask, dest = 0, (0.0, 0.0, 0.0)
    if chase:
        if d > c_near:
            if d > c_far:
                state = CHASING
            if state == CHASING:
                ask, dest = 1, tuple(enemy[i] + offset[i] for i in range(3))
        elif d < c_near and state == CHASING:
            state, ask = HOLDING, 2
    if flee:
        if d < f_far:
            if d < f_near:
                state = FLEEING
            if state == FLEEING:
                away = [-enemy[i] for i in range(3)]
                length = math.sqrt(sum(a * a for a in away))
                away = [a / length * (f_far - d) * 2 for a in away] if length > 0 else [0.0, 0.0, 0.0]
                ask, dest = 1, tuple(away[i] + offset[i] for i in range(3))
        elif d > f_far and state == FLEEING:
            state, ask = HOLDING, 2
    if ask == 1:
        action = 1
    elif strafe and state == HOLDING:
        action, dest = 1, tuple(offset)
    elif ask == 2:
        action = 2
    else:
        action = 0
    print("%d %d %.9g %.9g %.9g" % (state, action, dest[0], dest[1], dest[2]))
