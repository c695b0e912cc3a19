#!/usr/bin/env python3
"""A model of the mounted image's state machine on the server, in 32-bit floats.

  imageStateMachine.py < "SEED TICKS"
prints a random image datablock as script ("S " lines), then for each tick the inputs ("I trigger alt ammo
target wet") and what the machine shows after it ("E state delay-bits loaded ammo fireCount energy-bits
calls..."). The first "E" line is the state right after mounting.
"""
import random
import struct
import sys

MAX_STATES = 31
CHAIN_LIMIT = 64
DT = struct.unpack('f', struct.pack('f', 32 / 1000.0))[0]


def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def bits(x):
    return '%08x' % struct.unpack('<I', struct.pack('<f', x))[0]


TRANSITIONS = [  # field, record slot
    ('stateTransitionOnNotLoaded', 'loaded0'), ('stateTransitionOnLoaded', 'loaded1'),
    ('stateTransitionOnNoAmmo', 'ammo0'), ('stateTransitionOnAmmo', 'ammo1'),
    ('stateTransitionOnNoTarget', 'target0'), ('stateTransitionOnTarget', 'target1'),
    ('stateTransitionOnTriggerUp', 'trigger0'), ('stateTransitionOnTriggerDown', 'trigger1'),
    ('stateTransitionOnAltTriggerUp', 'alt0'), ('stateTransitionOnAltTriggerDown', 'alt1'),
    ('stateTransitionOnNotWet', 'wet0'), ('stateTransitionOnWet', 'wet1'),
    ('stateTransitionOnTimeout', 'timeout'),
]
TIMEOUTS = [0.0, 0.0, 0.032, 0.05, 0.1, 0.25, 0.3, 0.5, 1.0]


class State:
    pass


def generate(rng):
    count = rng.randint(2, MAX_STATES)
    names = ['St%d' % i for i in range(count)]
    script = []
    states = []
    uses_energy = rng.random() < 0.4
    min_energy = rng.choice([2.0, 5.0, 10.0])
    fires = set(rng.sample(range(1, count), rng.randint(0 if rng.random() < 0.15 else 1, min(2, count - 1))))
    for i in range(count):
        s = State()
        s.name = names[i]
        s.tr = {}
        for field, slot in TRANSITIONS:
            s.tr[slot] = -1
            # Timeouts move machines on; flag transitions are sparser, as weapons have them.
            chance = 0.5 if slot == 'timeout' else 0.12
            roll = rng.random()
            if roll < chance:
                target = rng.randrange(count)
                name = names[target]
                name = name.upper() if rng.random() < 0.3 else name
                s.tr[slot] = target
                script.append('%s[%d] = "%s";' % (field, i, name))
            elif roll < chance + 0.02:
                s.tr[slot] = 0  # unknown names resolve to state 0
                script.append('%s[%d] = "Nowhere";' % (field, i))
        s.timeout = f32(rng.choice(TIMEOUTS))
        s.wait = rng.random() < 0.6
        s.fire = i in fires
        s.drain = f32(rng.choice([0.0, 0.0, 1.0, 5.5, 30.0]))
        s.loaded = rng.choice([0, 0, 1, 2])
        s.script = ('fn%d' % i) if rng.random() < 0.3 else None
        script.append('stateName[%d] = "%s";' % (i, s.name))
        script.append('stateTimeoutValue[%d] = %r;' % (i, s.timeout))
        script.append('stateWaitForTimeout[%d] = %d;' % (i, 1 if s.wait else 0))
        script.append('stateFire[%d] = %d;' % (i, 1 if s.fire else 0))
        script.append('stateEnergyDrain[%d] = %r;' % (i, s.drain))
        script.append('stateLoadedFlag[%d] = "%s";' % (i, ['Ignore', 'Loaded', 'Empty'][s.loaded]))
        if s.script:
            script.append('stateScript[%d] = "%s";' % (i, s.script))
        states.append(s)
    # Most weapons fire from their first state on the trigger and come back on a timeout: give the fire
    # states a way in and out so that fire counts move.
    fire_list = sorted(fires)
    if fire_list and rng.random() < 0.8:
        target = rng.choice(fire_list)
        states[0].tr['trigger1'] = target
        script.append('stateTransitionOnTriggerDown[0] = "%s";' % names[target])
        for f in fire_list:
            if rng.random() < 0.7:
                states[f].tr['timeout'] = 0
                states[f].timeout = f32(rng.choice([0.032, 0.064, 0.1]))
                script.append('stateTransitionOnTimeout[%d] = "%s";' % (f, names[0]))
                script.append('stateTimeoutValue[%d] = %r;' % (f, states[f].timeout))
    for i in range(count, MAX_STATES):
        s = State()
        s.name = None
        s.tr = {slot: -1 for _, slot in TRANSITIONS}
        s.timeout, s.wait, s.fire, s.drain, s.loaded, s.script = 0.0, True, False, 0.0, 0, None
        states.append(s)
    script.append('usesEnergy = %d;' % (1 if uses_energy else 0))
    script.append('minEnergy = %r;' % min_energy)
    return states, script, uses_energy, f32(min_energy)


class Machine:
    def __init__(self, states, uses_energy, min_energy, energy):
        self.states = states
        self.uses_energy = uses_energy
        self.min_energy = min_energy
        self.energy = f32(energy)
        self.fire_state = next((i for i, s in enumerate(states) if s.fire), -1)
        self.state = 0
        self.delay = 0.0
        self.loaded = False
        self.ammo = False
        self.target = False
        self.wet = False
        self.trigger = False
        self.alt = False
        self.fire_count = 0
        self.calls = []
        self.depth = 0

    def flag_transition(self, s):
        for slot in ('loaded%d' % self.loaded, 'ammo%d' % self.ammo, 'target%d' % self.target,
                     'wet%d' % self.wet, 'trigger%d' % self.trigger, 'alt%d' % self.alt):
            if s.tr[slot] != -1:
                return s.tr[slot]
        return -1

    def enter(self, new, force=False):
        if self.depth >= CHAIN_LIMIT:
            return
        self.depth += 1
        try:
            self._enter(new, force)
        finally:
            self.depth -= 1

    def _enter(self, new, force):
        s = self.states[new]
        if not force and self.state == new:
            self.delay = s.timeout
            if s.script:
                self.calls.append(s.script)
            return
        self.state = new
        nxt = self.flag_transition(s)
        if nxt != -1:
            self.enter(nxt)
            return
        self.delay = s.timeout
        if s.loaded == 1:
            self.loaded = True
        elif s.loaded == 2:
            self.loaded = False
        if new == self.fire_state:
            self.fire_count = (self.fire_count + 1) & 7
        if s.script:
            self.calls.append(s.script)
        if self.delay == 0.0 and s.tr['timeout'] != -1:
            self.enter(s.tr['timeout'])

    def update(self, dt):
        self.delay = f32(self.delay - dt)
        s = self.states[self.state]
        if self.uses_energy:
            energy = max(f32(self.energy - f32(dt * s.drain)), 0.0)
            self.energy = min(max(energy, 0.0), 100.0)
            self.ammo = self.min_energy < energy
        if self.delay <= 0.0 or not s.wait:
            nxt = self.flag_transition(s)
            if nxt == -1 and self.delay <= 0.0:
                nxt = s.tr['timeout']
            if nxt != -1:
                self.enter(nxt)

    def line(self):
        out = 'E %d %s %d %d %d %s' % (self.state, bits(self.delay), self.loaded, self.ammo, self.fire_count,
                                        bits(self.energy))
        if self.calls:
            out += ' ' + ' '.join(self.calls)
        self.calls = []
        return out


def main():
    seed, ticks = (int(word) for word in sys.stdin.read().split()[:2])
    rng = random.Random(seed)
    states, script, uses_energy, min_energy = generate(rng)
    for line in script:
        print('S ' + line)
    start_energy = rng.choice([0.0, 3.0, 50.0, 100.0])
    print('P %r' % start_energy)
    m = Machine(states, uses_energy, min_energy, start_energy)
    m.loaded = rng.random() < 0.5
    print('L %d' % m.loaded)
    m.enter(0, True)
    m.calls.append('onMount')
    print(m.line())
    for _ in range(ticks):
        trig, alt = rng.random() < 0.3, rng.random() < 0.15
        ammo, target, wet = rng.random() < 0.7, rng.random() < 0.2, rng.random() < 0.1
        print('I %d %d %d %d %d' % (trig, alt, ammo, target, wet))
        if not uses_energy:
            m.ammo = ammo
        m.target = target
        m.wet = wet
        if trig != m.trigger:
            m.trigger = trig
            m.update(0.0)
        if alt != m.alt:
            m.alt = alt
            m.update(0.0)
        m.update(DT)
        print(m.line())


if __name__ == '__main__':
    main()
