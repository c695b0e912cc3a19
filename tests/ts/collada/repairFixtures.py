#!/usr/bin/python3
"""COLLADA documents that need the load-time repairs, written by hand, and what pycollada reads back from a
repaired one.

  repairFixtures.py needy TOOL   a document needing every repair, its asset naming TOOL as the authoring tool
  repairFixtures.py clipped      animations, one of them held by a clip
  repairFixtures.py read < doc   pycollada's view of a repaired document: "valid" and the schema's verdict,
                                 "image id path", "opaque effect mode", "clip id name instance-urls...",
                                 "animation id", "joint-source controller url"
"""
import io
import sys

HEAD = ('<?xml version="1.0" encoding="utf-8"?>\n<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" '
        'version="1.4.1"><asset><contributor><author>t</author></contributor>'
        '<contributor><authoring_tool>%s</authoring_tool></contributor><created>2026-01-01T00:00:00</created>'
        '<modified>2026-01-01T00:00:00</modified><up_axis>Z_UP</up_axis></asset>')

ANIMATION = ('<animation%s><source id="%s-in"><float_array id="%s-in-a" count="2">0 1</float_array>'
             '<technique_common><accessor source="#%s-in-a" count="2"><param name="TIME" type="float"/></accessor>'
             '</technique_common></source><source id="%s-out"><float_array id="%s-out-a" count="2">0 1'
             '</float_array><technique_common><accessor source="#%s-out-a" count="2"><param type="float"/>'
             '</accessor></technique_common></source><sampler id="%s-s"><input semantic="INPUT" source="#%s-in"/>'
             '<input semantic="OUTPUT" source="#%s-out"/></sampler><channel source="#%s-s" target="%s"/></animation>')


def animation(name, target, ident=True):
    return ANIMATION % ((' id="%s"' % name) if ident else "", *([name] * 10), target)


def scene(nodes):
    return ('<library_visual_scenes><visual_scene id="scene">%s</visual_scene></library_visual_scenes>'
            '<scene><instance_visual_scene url="#scene"/></scene>' % nodes)


def needy(tool):
    images = ('<library_images><image id="wallimg"><init_from>textures\\wall.png</init_from></image>'
              '<image id="bare"><init_from>file://wall2.png</init_from></image>'
              '<image id="fine"><init_from>fine.png</init_from></image></library_images>')
    effects = ('<library_effects><effect id="fxImg"><profile_COMMON><technique sid="t"><lambert><diffuse>'
               '<texture texture="wallimg" texcoord="uv"/></diffuse></lambert></technique></profile_COMMON></effect>'
               '<effect id="fxT"><profile_COMMON><technique sid="t"><phong><transparent><color>1 1 1 1</color>'
               '</transparent><transparency><float>0.5</float></transparency></phong></technique></profile_COMMON>'
               '</effect><effect id="fxSet"><profile_COMMON><technique sid="t"><blinn><transparent opaque="A_ONE">'
               '<color>1 1 1 1</color></transparent></blinn></technique></profile_COMMON></effect></library_effects>')
    skin_sources = ('<source id="j"><Name_array id="j-a" count="1">box</Name_array><technique_common>'
                    '<accessor source="#j-a" count="1"><param name="JOINT" type="name"/></accessor></technique_common>'
                    '</source><source id="jf"><float_array id="jf-a" count="1">0</float_array><technique_common>'
                    '<accessor source="#jf-a" count="1"><param name="JOINT" type="float"/></accessor>'
                    '</technique_common></source><source id="w"><float_array id="w-a" count="1">1</float_array>'
                    '<technique_common><accessor source="#w-a" count="1"><param name="WEIGHT" type="float"/>'
                    '</accessor></technique_common></source><source id="ibm"><float_array id="ibm-a" count="16">'
                    '1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</float_array><technique_common><accessor source="#ibm-a" '
                    'count="1" stride="16"><param name="TRANSFORM" type="float4x4"/></accessor></technique_common>'
                    '</source>')
    controllers = ('<library_controllers><controller id="flat"><skin source="#g"><bind_shape_matrix>'
                   '1 0 0 0 0 1 0 0 0 0 0 0 0 0 0 1</bind_shape_matrix>%s<joints><input semantic="JOINT" source="#j"/>'
                   '<input semantic="INV_BIND_MATRIX" source="#ibm"/></joints><vertex_weights count="1">'
                   '<input semantic="JOINT" source="#jf" offset="0"/><input semantic="WEIGHT" source="#w" offset="1"/>'
                   '<vcount>1</vcount><v>0 0</v></vertex_weights></skin></controller></library_controllers>'
                   % skin_sources)
    geometries = ('<library_geometries><geometry id="g"><mesh><source id="p"><float_array id="p-a" count="3">0 0 0'
                  '</float_array><technique_common><accessor source="#p-a" count="1"><param name="X" type="float"/>'
                  '<param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common>'
                  '</source><vertices id="g-v"><input semantic="POSITION" source="#p"/></vertices></mesh></geometry>'
                  '</library_geometries>')
    animations = ('<library_animations>' + animation("first", "box/visibility", ident=False) +
                  animation("second", "box/translate.X", ident=False) + animation("third", "box/visibility") +
                  animation("fourth", "nowhere/visibility") + '</library_animations>')
    nodes = '<node id="box" name="box"><translate sid="translate">0 0 0</translate></node>'
    return (HEAD % tool + images + effects + animations + controllers + geometries + scene(nodes) + "</COLLADA>")


def clipped():
    animations = ('<library_animations>' + animation("a1", "box/translate.X") + animation("a2", "box/translate.Y") +
                  '</library_animations>')
    clips = ('<library_animation_clips><animation_clip id="walk" start="0" end="1">'
             '<instance_animation url="#a1"/></animation_clip></library_animation_clips>')
    nodes = '<node id="box" name="box"><translate sid="translate">0 0 0</translate></node>'
    return HEAD % "Blender" + animations + clips + scene(nodes) + "</COLLADA>"


def read():
    import collada
    from collada import schema
    from lxml import etree
    text = sys.stdin.read().encode()
    tree = etree.parse(io.BytesIO(text))
    print("valid", schema.ColladaValidator().validate(tree))
    document = collada.Collada(io.BytesIO(text), ignore=[collada.DaeUnsupportedError, collada.DaeBrokenRefError])
    for image in document.images:
        print("image", image.id, image.path)
    for effect in document.effects:
        if effect.transparent is not None:
            print("opaque", effect.id, effect.opaque_mode)
    ns = {"c": "http://www.collada.org/2005/11/COLLADASchema"}
    for clip in tree.findall(".//c:animation_clip", ns):
        urls = [i.get("url") for i in clip.findall("c:instance_animation", ns)]
        cyclic = clip.find("c:extra/c:technique[@profile='Varnok']/c:cyclic", ns)
        print("clip", clip.get("id"), clip.get("name"), clip.get("start"), clip.get("end"),
              "cyclic" if cyclic is not None and cyclic.text == "1" else "-", *urls)
    for animation in document.animations:
        print("animation", animation.id)
    for controller in tree.findall(".//c:controller", ns):
        for i in controller.findall(".//c:vertex_weights/c:input[@semantic='JOINT']", ns):
            print("joint-source", controller.get("id"), i.get("source"))
    for node in tree.findall(".//c:node", ns):
        v = node.find("c:extra/c:technique[@profile='FCOLLADA']/c:visibility", ns)
        if v is not None:
            print("visibility", node.get("id"), v.get("sid"), v.text)


if __name__ == "__main__":
    if sys.argv[1] == "needy":
        print(needy(sys.argv[2]))
    elif sys.argv[1] == "clipped":
        print(clipped())
    else:
        read()
