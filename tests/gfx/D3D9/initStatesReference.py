#!/usr/bin/env python3
"""Writes initStates.golden: the calls a device's default-state pass makes, from the device's documented
defaults. Names and their order come from the layer's state lists in d3d9Types.h."""
import os
import re
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))
header = os.path.join(here, "..", "..", "..", "engine", "source", "gfx", "D3D9", "d3d9Types.h")


def names(macro, prefix):
    text = open(header).read()
    body = re.search(r"#define %s\(X\)(.*?)\n\n" % macro, text, re.S).group(1)
    return [n[len(prefix):] for n in re.findall(r"X\((\w+)\)", body)]


def f(value):
    return struct.unpack("<I", struct.pack("<f", value))[0]


# The documented defaults that are not 0 (values as the device numbers them).
render = {
    "ZENABLE": 1, "FILLMODE": 3, "SHADEMODE": 2, "ZWRITEENABLE": 1, "SRCBLEND": 2, "DESTBLEND": 1,
    "CULLMODE": 3, "ZFUNC": 4, "ALPHAFUNC": 8, "FOGEND": f(1.0), "FOGDENSITY": f(1.0),
    "STENCILFAIL": 1, "STENCILZFAIL": 1, "STENCILPASS": 1, "STENCILFUNC": 8,
    "STENCILMASK": 0xFFFFFFFF, "STENCILWRITEMASK": 0xFFFFFFFF, "TEXTUREFACTOR": 0xFFFFFFFF,
    "CLIPPING": 1, "LIGHTING": 1, "COLORVERTEX": 1, "LOCALVIEWER": 1,
    "DIFFUSEMATERIALSOURCE": 1, "SPECULARMATERIALSOURCE": 2,
    "POINTSIZE": f(1.0), "POINTSIZE_MIN": f(1.0), "POINTSCALE_A": f(1.0), "POINTSIZE_MAX": f(64.0),
    "MULTISAMPLEANTIALIAS": 1, "MULTISAMPLEMASK": 0xFFFFFFFF,
    "COLORWRITEENABLE": 0x0F, "COLORWRITEENABLE1": 0x0F, "COLORWRITEENABLE2": 0x0F, "COLORWRITEENABLE3": 0x0F,
    "BLENDFACTOR": 0xFFFFFFFF, "POSITIONDEGREE": 3, "NORMALDEGREE": 1,
    "MINTESSELLATIONLEVEL": f(1.0), "MAXTESSELLATIONLEVEL": f(1.0), "ADAPTIVETESS_Z": f(1.0),
    "SRCBLENDALPHA": 2, "DESTBLENDALPHA": 1, "BLENDOP": 1, "BLENDOPALPHA": 1,
}
TEXTURE, CURRENT = 2, 1

lines = []
for name in names("D3D9_RENDER_STATES", "D3DRS_"):
    lines.append("SetRenderState(%s, %d)" % (name, render.get(name, 0)))
stage_names = names("D3D9_TEXTURE_STAGE_STATES", "D3DTSS_")
for stage in range(8):
    values = {"COLOROP": "MODULATE" if stage == 0 else "DISABLE",
              "ALPHAOP": "SELECTARG1" if stage == 0 else "DISABLE",
              "COLORARG1": TEXTURE, "ALPHAARG1": TEXTURE, "COLORARG2": CURRENT, "ALPHAARG2": CURRENT,
              "COLORARG0": CURRENT, "ALPHAARG0": CURRENT, "RESULTARG": CURRENT, "TEXCOORDINDEX": stage}
    for name in stage_names:
        lines.append("SetTextureStageState(%d, %s, %s)" % (stage, name, values.get(name, 0)))
for sampler in range(8):
    values = {"ADDRESSU": 1, "ADDRESSV": 1, "ADDRESSW": 1, "MAGFILTER": 1, "MINFILTER": 1, "MAXANISOTROPY": 1}
    for name in names("D3D9_SAMPLER_STATES", "D3DSAMP_"):
        lines.append("SetSamplerState(%d, %s, %d)" % (sampler, name, values.get(name, 0)))

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "initStates.golden")
with open(out, "w") as f_out:
    f_out.write("\n".join(lines) + "\n")
