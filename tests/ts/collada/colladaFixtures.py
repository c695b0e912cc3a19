#!/usr/bin/python3
"""COLLADA documents for the reader tests, written with pycollada where it can and by hand where it cannot
(params without names, sources without accessors or with accessors that claim more than their arrays hold,
profile extras).

  colladaFixtures.py sources     one geometry whose mesh holds the sources the source-reader tests read,
                                 each found by its id
  colladaFixtures.py extras      geometries with <extra> techniques for the profile readers
  colladaFixtures.py effects     images and effects of each shading kind for the texture lookups
  colladaFixtures.py animated    nodes whose transforms, visibility and a weight array are animated by
                                 linear channels (keys and values in ANIMATED), and animation clips
  colladaFixtures.py materials   materials over effects of each shading kind, transparency mode, sampler
                                 setting and profile extra
  colladaFixtures.py nodes       nodes of each transform element kind, user properties, a mirroring
                                 scale, library nodes instanced twice and instancing themselves
"""
import io
import re
import sys

import collada
import numpy as np
from collada import geometry, source


def document(sources, extra_xml=""):
    c = collada.Collada()
    c.geometries.append(geometry.Geometry(c, "g", "g", sources))
    out = io.BytesIO()
    c.write(out)
    text = out.getvalue().decode()
    return text.replace("</library_geometries>", extra_xml + "</library_geometries>")


def by_hand_source(ident, numbers, count, stride, params, accessor=True):
    array = '<float_array id="%s-array" count="%d">%s</float_array>' % (
        ident, len(numbers), " ".join(repr(float(x)) for x in numbers))
    common = ""
    if accessor:
        common = '<technique_common><accessor source="#%s-array" count="%d" stride="%d">%s</accessor></technique_common>' % (
            ident, count, stride, "".join(params))
    return '<source id="%s">%s%s</source>' % (ident, array, common)


def sources():
    uv = source.FloatSource("uv", np.array([0.25, 0.5, 0.75, 1.0]), ("U", "V"))
    positions = source.FloatSource("positions", np.array([1.5, 2.5, 3.5, -1.0, -2.0, -3.0]), ("X", "Y", "Z"))
    rgb = source.FloatSource("rgb", np.array([1.0, 0.5, 0.999, 1.5, -0.2, 0.0]), ("R", "G", "B"))
    rgba = source.FloatSource("rgba", np.array([0.0, 0.25, 0.5, 0.75]), ("R", "G", "B", "A"))
    matrix = source.FloatSource("matrices", np.arange(1.0, 17.0), ("TRANSFORM",))
    joints = source.NameSource("joints", np.array(["hip", "knee", "ankle"]), ("JOINT",))
    refs = source.IDRefSource("refs", np.array(["a", "b"]), ("IDREF",))
    text = document([uv, positions, rgb, rgba, matrix, joints, refs])
    # pycollada writes one param per component with a stride of its own; the matrix source is one param
    # of type float4x4.
    text = text.replace('<accessor count="16" source="#matrices-array" stride="1">',
                        '<accessor count="1" source="#matrices-array" stride="16">')
    unnamed = '<param type="float"/>'
    hand = "".join([
        by_hand_source("unnamed", [7.0, 8.0, 9.0], 1, 3, [unnamed] * 3),
        # Two params where a point takes three: too few offsets.
        by_hand_source("short", [7.0, 8.0], 1, 2, ['<param name="X" type="float"/>', '<param name="Y" type="float"/>']),
        by_hand_source("bare", [1.0, 2.0, 3.0], 1, 3, [], accessor=False),
        # The accessor claims more groups than the array holds, and a second matrix past it.
        by_hand_source("overclaimed", [1.0, 2.0, 3.0, 4.0, 5.0], 3, 3,
                       ['<param name="X" type="float"/>', '<param name="Y" type="float"/>', '<param name="Z" type="float"/>']),
        by_hand_source("twomatrices", list(np.arange(1.0, 17.0)) + [0.0] * 8, 2, 16, ['<param name="TRANSFORM" type="float4x4"/>']),
        # A param named past the group (offset 5 in a stride of 3) reads into the next group, never past the array.
        by_hand_source("reaching", [1.0, 2.0, 3.0, 4.0, 5.0, 6.0], 2, 3,
                       ['<param name="A" type="float"/>'] * 5 + ['<param name="W" type="float"/>']),
    ])
    return text.replace("</mesh>", hand + "</mesh>", 1)


def extras():
    maya = ('<extra><technique profile="OTHER"><wrapU>5</wrapU></technique>'
            '<technique profile="MAYA"><wrapU>1</wrapU><param name="double_sided">1</param>'
            '<repeat>2.5</repeat><label>stone wall</label><flag>TRUE</flag></technique></extra>'
            '<extra><technique profile="MAYA"><wrapU>0</wrapU><double_sided>1</double_sided></technique></extra>')
    geometries = ('<geometry id="maya" name="maya"><mesh><source id="m"><float_array id="m-a" count="0"/></source>'
                  '<vertices id="mv"><input semantic="POSITION" source="#m"/></vertices></mesh>%s</geometry>'
                  '<geometry id="plain"><mesh><source id="p"><float_array id="p-a" count="0"/></source>'
                  '<vertices id="pv"><input semantic="POSITION" source="#p"/></vertices></mesh></geometry>') % maya
    holder = source.FloatSource("holder", np.array([0.0, 0.0, 0.0]), ("X", "Y", "Z"))
    return document([holder], geometries)


# target, key times, key values (one per key): linear channels, listed in document order.
ANIMATED = [
    ("n1/t.X", [1, 2], [10, 20]),
    ("n1/t.Y", [0, 1], [0, 4]),
    ("n2/t.Z", [0, 2], [0, 2]),
    ("n2/t.Z", [1, 3], [100, 300]),
    ("n3/r.ANGLE", [0.5, 10], [0, 90]),
    ("n4/s.X", [3, 4], [1, 2]),
    ("n5/vis", [0, 1], [0, 1]),
    ("weights(1)", [0, 1], [0, 1]),
]


def animated():
    animations = []
    for i, (target, times, values) in enumerate(ANIMATED):
        keys = len(times)
        animations.append(
            '<animation id="a%d">'
            '<source id="a%d-in"><float_array id="a%d-in-a" count="%d">%s</float_array><technique_common>'
            '<accessor source="#a%d-in-a" count="%d" stride="1"><param name="TIME" type="float"/></accessor>'
            '</technique_common></source>'
            '<source id="a%d-out"><float_array id="a%d-out-a" count="%d">%s</float_array><technique_common>'
            '<accessor source="#a%d-out-a" count="%d" stride="1"><param name="X" type="float"/></accessor>'
            '</technique_common></source>'
            '<sampler id="a%d-s"><input semantic="INPUT" source="#a%d-in"/><input semantic="OUTPUT" source="#a%d-out"/>'
            '</sampler><channel source="#a%d-s" target="%s"/></animation>' % (
                i, i, i, keys, " ".join(map(repr, map(float, times))), i, keys,
                i, i, keys, " ".join(map(repr, map(float, values))), i, keys, i, i, i, i, target))
    clips = ('<library_animation_clips>'
             '<animation_clip id="walk" name="Walk" start="0.5" end="2.5"><instance_animation url="#a0"/>'
             '<extra><technique profile="Varnok"><num_triggers>2</num_triggers><trigger_time0>1.5</trigger_time0>'
             '<cyclic>TRUE</cyclic><blend>1</blend><priority>7.5</priority><blendReferenceTime>0.25</blendReferenceTime>'
             '</technique></extra></animation_clip>'
             '<animation_clip id="states" start="1" end="3"><instance_animation url="#a1"/>'
             '<extra><technique profile="Varnok"><num_triggers>3</num_triggers>'
             '<trigger_time0>1.5</trigger_time0><trigger_state0>3</trigger_state0>'
             '<trigger_time1>2.5</trigger_time1><trigger_state1>-3</trigger_state1>'
             '<trigger_time2>9</trigger_time2><trigger_state2>31</trigger_state2>'
             '</technique></extra></animation_clip>'
             '<animation_clip id="plain" end="1"><instance_animation url="#a2"/></animation_clip>'
             '<animation_clip id="greedy" start="0" end="1"><instance_animation url="#a2"/>'
             '<extra><technique profile="Varnok"><num_triggers>2000000000</num_triggers></technique></extra>'
             '</animation_clip>'
             '</library_animation_clips>')
    nodes = ('<node id="n1" sid="n1"><translate sid="t">1 2 3</translate></node>'
             '<node id="n2" sid="n2"><translate sid="t">5 5 5</translate></node>'
             '<node id="n3" sid="n3"><rotate sid="r">0 0 1 45</rotate></node>'
             '<node id="n4" sid="n4"><scale sid="s">1 1 1</scale></node>'
             '<node id="n5" sid="n5"><extra><technique profile="FCOLLADA"><visibility sid="vis">1</visibility>'
             '</technique></extra></node>')
    weights = ('<library_geometries><geometry id="g"><mesh><source id="w-src">'
               '<float_array id="weights" count="3">0.5 0.25 0.75</float_array></source>'
               '<vertices id="gv"><input semantic="POSITION" source="#w-src"/></vertices></mesh></geometry>'
               '</library_geometries>')
    return ('<?xml version="1.0" encoding="utf-8"?>\n<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" '
            'version="1.4.1"><asset><up_axis>Z_UP</up_axis></asset><library_animations>%s</library_animations>%s%s'
            '<library_visual_scenes><visual_scene id="scene">%s</visual_scene></library_visual_scenes>'
            '<scene><instance_visual_scene url="#scene"/></scene></COLLADA>') % (
        "".join(animations), clips, weights, nodes)


def effects():
    images = ('<library_images>'
              '<image id="stone"><init_from>file:///C:/art/wall%20stone.png</init_from></image>'
              '<image id="tex"><init_from>textures/wall.png</init_from></image>'
              '<image id="beside"><init_from>wall.png</init_from></image>'
              '</library_images>')

    def params(image):
        return ('<newparam sid="surf"><surface type="2D"><init_from>%s</init_from></surface></newparam>'
                '<newparam sid="samp"><sampler2D><source>surf</source></sampler2D></newparam>' % image)

    texture = '<texture texture="samp" texcoord="uv"/>'
    colour = '<color>1 0 0 1</color>'

    def effect(ident, image, shading):
        return ('<effect id="%s"><profile_COMMON>%s<technique sid="common">%s</technique></profile_COMMON></effect>'
                % (ident, params(image), shading))

    library = "".join([
        effect("lam", "tex", "<lambert><diffuse>%s</diffuse></lambert>" % texture),
        effect("pho", "stone", "<phong><diffuse>%s</diffuse><specular>%s</specular></phong>" % (colour, texture)),
        effect("bli", "beside", "<blinn><diffuse>%s</diffuse><specular>%s</specular></blinn>" % (texture, texture)),
        effect("con", "tex", "<constant><emission>%s</emission></constant>" % colour),
        effect("col", "tex", "<lambert><diffuse>%s</diffuse></lambert>" % colour),
        effect("lost", "nothing", "<lambert><diffuse>%s</diffuse></lambert>" % texture),
        '<effect id="bare"><profile_COMMON><technique sid="common"><lambert><diffuse>%s</diffuse></lambert>'
        '</technique></profile_COMMON></effect>' % texture,
    ])
    mesh = ('<library_geometries><geometry id="g"><mesh><source id="gp"><float_array id="gp-a" count="3">0 0 0'
            '</float_array><technique_common><accessor source="#gp-a" count="1" stride="3"><param name="X" type="float"/>'
            '<param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>'
            '<vertices id="gv"><input semantic="POSITION" source="#gp"/></vertices>'
            '<lines count="0"><input semantic="VERTEX" source="#gv" offset="0"/></lines>'
            '<polylist count="0"><input semantic="VERTEX" source="#gv" offset="0"/></polylist>'
            '<triangles count="0"><input semantic="VERTEX" source="#gv" offset="0"/></triangles>'
            '<polygons count="0"><input semantic="VERTEX" source="#gv" offset="0"/></polygons>'
            '</mesh></geometry></library_geometries>')
    return ('<?xml version="1.0" encoding="utf-8"?>\n<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" '
            'version="1.4.1"><asset><up_axis>Z_UP</up_axis></asset>%s<library_effects>%s</library_effects>%s'
            '</COLLADA>') % (images, library, mesh)


def materials():
    def sampler(settings=""):
        return ('<newparam sid="surf"><surface type="2D"><init_from>tex</init_from></surface></newparam>'
                '<newparam sid="samp"><sampler2D><source>surf</source>%s</sampler2D></newparam>' % settings)

    def effect(ident, shading, params="", profile_extra="", effect_extra="", technique_extra=""):
        return ('<effect id="%s"><profile_COMMON>%s<technique sid="common">%s%s</technique>%s</profile_COMMON>%s'
                '</effect>' % (ident, params, shading, technique_extra, profile_extra, effect_extra))

    def extra(profile, body):
        return '<extra><technique profile="%s">%s</technique></extra>' % (profile, body)

    def phong(t, transparent=""):
        return ('<phong><diffuse><color>0.5 0.25 1 1</color></diffuse><specular><color>0.1 0.2 0.3 1</color></specular>'
                '<shininess><float>12</float></shininess>%s<transparency><float>%s</float></transparency></phong>'
                % (transparent, t))

    texture = '<texture texture="samp" texcoord="uv"%s/>'
    maya = extra("MAYA", "<wrapU>1</wrapU><mirrorV>1</mirrorV><repeatU>2</repeatU><repeatV>3</repeatV>"
                         "<offsetU>0.25</offsetU><offsetV>0.5</offsetV><noiseU>0.5</noiseU><noiseV>0.25</noiseV>")
    effects = "".join([
        effect("a_one", phong("0.3", '<transparent opaque="A_ONE"><color>1 1 1 1</color></transparent>')),
        effect("rgb_zero", phong("0.3", '<transparent opaque="RGB_ZERO"><color>0 0 0 1</color></transparent>')),
        effect("add", phong("1.5")),
        effect("sub", phong("-0.25")),
        effect("lam0", '<lambert><diffuse>%s</diffuse><reflectivity><float>0</float></reflectivity></lambert>' % (
            texture % ""), sampler("<wrap_s>CLAMP</wrap_s><border_color>0 0 0 0.5</border_color>"
                                   "<mipmap_maxlevel>0</mipmap_maxlevel>")),
        effect("maya", '<lambert><diffuse><texture texture="samp" texcoord="uv">%s</texture></diffuse></lambert>' % maya,
               sampler("<wrap_s>CLAMP</wrap_s><wrap_t>MIRROR</wrap_t>")),
        effect("con", '<constant><reflective><color>0.5 0.5 0.5 1</color></reflective>'
                      '<reflectivity><float>4</float></reflectivity></constant>', sampler()),
        effect("sided", '<blinn><diffuse>%s</diffuse><specular>%s</specular></blinn>' % (texture % "", texture % ""),
               sampler(), effect_extra=extra("MAX3D", "<double_sided>1</double_sided>")),
        effect("earth", '<lambert/>', profile_extra=extra("GOOGLEEARTH", "<double_sided>0</double_sided>"),
               effect_extra=extra("MAX3D", "<double_sided>1</double_sided>")),
        effect("bump", '<lambert><diffuse><color>1 1 1 1</color></diffuse></lambert>', sampler(),
               technique_extra=extra("FCOLLADA", '<bump><texture texture="samp" texcoord="uv"/></bump>')),
    ])
    names = [("a_one", "a_one"), ("rgb_zero", "rgb_zero"), ("add", "add"), ("sub", "sub"),
             ("steel-plate", "lam0"), ("maya", "maya"), ("con", "con"), ("sided", "sided"), ("earth", "earth"),
             ("bump", "bump"), ('x&quot;;quit();//', "lam0"), ("broken", "nothing")]
    materials = "".join('<material id="m%d" name="%s"><instance_effect url="#%s"/></material>' % (i, n, e)
                        for i, (n, e) in enumerate(names))
    return ('<?xml version="1.0" encoding="utf-8"?>\n<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" '
            'version="1.4.1"><asset><up_axis>Z_UP</up_axis></asset><library_images><image id="tex">'
            '<init_from>textures/wall.png</init_from></image></library_images><library_effects>%s</library_effects>'
            '<library_materials>%s</library_materials></COLLADA>') % (effects, materials)


def nodes():
    def node(ident, body, extra=""):
        return '<node id="%s" name="%s">%s%s</node>' % (ident, ident, body, extra)

    def properties(text, visibility=""):
        return ('<extra><technique profile="FCOLLADA"><user_properties>%s</user_properties>%s</technique></extra>'
                % (text, visibility))

    scene = "".join([
        node("tr", "<translate>1 2 3</translate><rotate>0 0 1 90</rotate>"),
        node("rt", "<rotate>0 0 1 90</rotate><translate>1 2 3</translate>"),
        node("rx", "<rotate>1 0 0 30</rotate><scale>2 3 4</scale><translate>1 -1 0.5</translate>"),
        node("mat", "<matrix>1 0 0 5 0 0 -1 6 0 1 0 7 0 0 0 1</matrix><rotate>0 1 0 45</rotate>"),
        node("big", "<scale>2 2 2</scale><translate>1 2 3</translate>"),
        node("mirror", "<scale>1 1 -1</scale>" + node("mchild", "<translate>0 0 1</translate>")),
        node("parent", "<translate>10 0 0</translate>" + node("child", "<rotate>0 0 1 90</rotate>"
                                                                        "<translate>1 0 0</translate>")),
        node("skew", "<skew>30 0 1 0 1 0 0</skew>"),
        node("look", "<lookat>1 2 3 1 5 3 0 0 1</lookat>"),
        # Skew and lookat numbers cut short: the missing ones read as 0.
        node("short", "<lookat>1 2</lookat><skew>45</skew><translate>4</translate>"),
        node("props", "", properties("a=1&#13;&#10;b = 2.5", "<visibility>0.5</visibility>")),
        node("props2", "", properties("a=1=2")),
        node("props3", "", properties("c=2.7\nc=4\n  big=1e30\nsmall=-1e30\noff=0")),
        '<node><translate>0 0 0</translate></node>',
        node("holder", '<instance_node url="#lib"/><instance_node url="#lib"/><instance_node url="#missing"/>'
                       '<instance_node url="#tr"/>'),
        node("loop", '<instance_node url="#cycle"/>'),
    ])
    library = ('<library_nodes>' + node("lib", "<translate>0 1 0</translate>") +
               node("cycle", '<instance_node url="#cycle"/>' + node("inner", '<instance_node url="#cycle"/>')) +
               '</library_nodes>')
    return ('<?xml version="1.0" encoding="utf-8"?>\n<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" '
            'version="1.4.1"><asset><up_axis>Z_UP</up_axis></asset>%s<library_visual_scenes>'
            '<visual_scene id="scene">%s</visual_scene></library_visual_scenes>'
            '<scene><instance_visual_scene url="#scene"/></scene></COLLADA>') % (library, scene)


if __name__ == "__main__":
    print({"sources": sources, "extras": extras, "animated": animated, "effects": effects,
           "materials": materials, "nodes": nodes}[sys.argv[1]]())
