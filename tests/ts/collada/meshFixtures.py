#!/usr/bin/python3
"""COLLADA documents for the mesh, skin and morph reader tests, written by hand (pycollada reads the mesh
and skin documents in meshReference.py; it cannot write vcounts that fan to nothing or broken lists).

  meshFixtures.py meshes   geometries of each primitive kind, shared and split corners, texture sets,
                           colours, material bindings and an unsupported list, instanced by nodes (one
                           mirrored, one a PIVOT); Y up in centimetres
  meshFixtures.py split    one triangle list that reaches 65534 vertices and then adds a triangle
  meshFixtures.py skins    a skin with 18 influences on a vertex, weights 2 and 6, a joint no skeleton
                           holds and a scaled inverse bind matrix, and a skin with bad indices
  meshFixtures.py ship NAME MATERIAL IMAGE
                           a node NAME with one triangle of material MATERIAL (diffuse texture IMAGE, or
                           a colour for "-") and a node named dummy
  meshFixtures.py preview KIND
                           a scene for the import preview (see preview())
  meshFixtures.py lights UNIT
                           point, directional, shared and broken lights on nodes (see lights())
  meshFixtures.py morphs   morph controllers of each method over one base and its targets (one without
                           colours, one without primitives, one id of no geometry)
"""
import sys

HEAD = ('<?xml version="1.0" encoding="utf-8"?>\n<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" '
        'version="1.4.1"><asset><created>2026-01-01T00:00:00</created>'
        '<modified>2026-01-01T00:00:00</modified><unit meter="%s"/><up_axis>%s</up_axis></asset>')


def floats(ident, values, params):
    stride = len(params)
    names = "".join('<param name="%s" type="float"/>' % p if p else '<param type="float"/>' for p in params)
    return ('<source id="%s"><float_array id="%s-a" count="%d">%s</float_array><technique_common>'
            '<accessor source="#%s-a" count="%d" stride="%d">%s</accessor></technique_common></source>'
            % (ident, ident, len(values), " ".join(repr(float(v)) for v in values), ident, len(values) // stride,
               stride, names))


def names(ident, values, kind="Name", param="JOINT"):
    return ('<source id="%s"><%s_array id="%s-a" count="%d">%s</%s_array><technique_common>'
            '<accessor source="#%s-a" count="%d"><param name="%s" type="name"/></accessor></technique_common>'
            '</source>' % (ident, kind, ident, len(values), " ".join(values), kind, ident, len(values), param))


def inp(semantic, source, offset=None, set_=None):
    text = '<input semantic="%s" source="#%s"' % (semantic, source)
    if offset is not None:
        text += ' offset="%d"' % offset
    if set_ is not None:
        text += ' set="%d"' % set_
    return text + "/>"


def geometry(ident, sources, primitives, extra=""):
    return ('<geometry id="%s" name="%s"><mesh>%s<vertices id="%s-v">%s</vertices>%s</mesh>%s</geometry>'
            % (ident, ident, sources, ident, inp("POSITION", ident + "-pos"), primitives, extra))


POSITIONS = [0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 2, 3, 4, 5, 6, 7]


def mesh_sources(ident):
    return (floats(ident + "-pos", POSITIONS, "XYZ") +
            floats(ident + "-nrm", [0, 0, 1, 0, 1, 0, 1, 0, 0], "XYZ") +
            floats(ident + "-uva", [0.25, 0.75, 0.5, 0.5], "UV") +
            floats(ident + "-uvb", [0.1, 0.2, 0.3, 0.4], "ST") +
            floats(ident + "-uvn", [0.6, 0.9], ["", ""]) +
            floats(ident + "-col", [1, 0.5, 0, 1, 0.25, 0.25, 0.25, 0.5], "RGBA"))


def tris(ident, inputs, p, material=None, count=None, kind="triangles", extra=""):
    attributes = ' count="%d"' % (count if count is not None else 1)
    if material:
        attributes += ' material="%s"' % material
    return "<%s%s>%s%s%s</%s>" % (kind, attributes, inputs, extra, p, kind)


def meshes():
    def v(ident, offset=0):
        return inp("VERTEX", ident + "-v", offset)

    def p(text):
        return "<p>%s</p>" % text

    g = []
    g.append(geometry("tri", mesh_sources("tri"),
                      tris("tri", v("tri") + inp("NORMAL", "tri-nrm", 1), p("0 0 1 1 2 2"))))
    g.append(geometry("shared", mesh_sources("shared"),
                      tris("shared", v("shared"), p("0 1 2 0 2 3"), count=2) + tris("shared", v("shared"), p("0 1 2"))))
    g.append(geometry("poly5", mesh_sources("poly5"), tris("poly5", v("poly5"), p("0 1 2 3 4"), kind="polygons")))
    g.append(geometry("plist", mesh_sources("plist"),
                      tris("plist", v("plist"), p("0 1 2 3 4 5 6 7"), count=3, kind="polylist",
                           extra="<vcount>3 1 4</vcount>")))
    g.append(geometry("badlist", mesh_sources("badlist"),
                      tris("badlist", v("badlist"), p("0 1 2 3 4"), count=2, kind="polylist",
                           extra="<vcount>3 3</vcount>")))
    g.append(geometry("sets", mesh_sources("sets"),
                      tris("sets", v("sets") + inp("TEXCOORD", "sets-uvb", 1, 1) + inp("TEXCOORD", "sets-uva", 1, 0),
                           p("0 0 1 1 2 0"))))
    g.append(geometry("unnamed", mesh_sources("unnamed"),
                      tris("unnamed", v("unnamed") + inp("TEXCOORD", "unnamed-uvn", 0), p("0 0 0"))))
    g.append(geometry("nocolor", mesh_sources("nocolor"),
                      tris("nocolor", v("nocolor"), p("0 1 2")) +
                      tris("nocolor", v("nocolor") + inp("COLOR", "nocolor-col", 1), p("3 0 4 1 5 1"))))
    g.append(geometry("colors", mesh_sources("colors"),
                      tris("colors", v("colors") + inp("COLOR", "colors-col", 1), p("3 0 4 1 5 1"))))
    g.append(geometry("mat", mesh_sources("mat"),
                      tris("mat", v("mat"), p("0 1 2"), material="m1") + tris("mat", v("mat"), p("1 2 3"), material="m1") +
                      tris("mat", v("mat"), p("2 3 4"), material="unbound"),
                      '<extra><technique profile="MAYA"><double_sided>1</double_sided></technique></extra>'))
    g.append(geometry("mat2", mesh_sources("mat2"), tris("mat2", v("mat2"), p("0 1 2"), material="other")))
    g.append(geometry("lines", mesh_sources("lines"),
                      '<lines count="1">%s<p>0 1</p></lines>' % v("lines") + tris("lines", v("lines"), p("0 1 2"))))

    def node(ident, body):
        return '<node id="%s" name="%s">%s</node>' % (ident, ident, body)

    def instance(url, bindings=""):
        if bindings:
            bindings = "<bind_material><technique_common>%s</technique_common></bind_material>" % bindings
        return '<instance_geometry url="#%s">%s</instance_geometry>' % (url, bindings)

    def bind(symbol, target):
        return '<instance_material symbol="%s" target="#%s"/>' % (symbol, target)

    scene = "".join([
        node("n_tri", "<translate>10 20 30</translate><rotate>0 1 0 30</rotate>" + instance("tri")),
        node("n_mirror", "<translate>1 2 3</translate><scale>1 1 -1</scale>" + instance("tri")),
        node("n_shared", instance("shared")),
        node("n_poly5", "<rotate>1 0 0 90</rotate>" + instance("poly5")),
        node("n_plist", "<scale>2 3 4</scale>" + instance("plist")),
        node("n_badlist", instance("badlist")),
        node("n_sets", instance("sets")),
        node("n_unnamed", instance("unnamed")),
        node("n_nocolor", instance("nocolor")),
        node("n_colors", instance("colors")),
        node("hull", node("hullPIVOT", instance("tri"))),
        node("n_mat", instance("mat", bind("m1", "matA") + bind("unbound", "nothing"))),
        node("n_mat2", instance("mat2", bind("other", "matA"))),
        node("n_lines", instance("lines")),
    ])
    effects = ('<library_effects><effect id="fxA"><profile_COMMON><technique sid="t"><lambert><diffuse>'
               '<color>1 0 0 1</color></diffuse></lambert></technique></profile_COMMON></effect></library_effects>'
               '<library_materials><material id="matA" name="matA"><instance_effect url="#fxA"/></material>'
               '</library_materials>')
    return (HEAD % ("0.01", "Y_UP") + effects + "<library_geometries>" + "".join(g) + "</library_geometries>" +
            '<library_visual_scenes><visual_scene id="scene">' + scene + '</visual_scene></library_visual_scenes>'
            '<scene><instance_visual_scene url="#scene"/></scene></COLLADA>')


def split():
    # Corners 0 1 2, then 0 3 4 (two new), then fresh triples: 65534 vertices before the last triangle.
    corners = [0, 1, 2, 0, 3, 4]
    fresh = 5
    while fresh + 3 <= 65534:
        corners += [fresh, fresh + 1, fresh + 2]
        fresh += 3
    corners += [70000, 70001, 70002]
    triangles = len(corners) // 3
    body = (floats("big-pos", [0, 0, 0], "XYZ") + '<vertices id="big-v">%s</vertices>' % inp("POSITION", "big-pos") +
            '<triangles count="%d">%s<p>%s</p></triangles>' % (triangles, inp("VERTEX", "big-v", 0),
                                                                " ".join(map(str, corners))))
    return (HEAD % ("1", "Z_UP") + '<library_geometries><geometry id="big" name="big"><mesh>' + body +
            '</mesh></geometry></library_geometries><library_visual_scenes><visual_scene id="scene">'
            '<node id="n_big" name="n_big"><instance_geometry url="#big"/></node></visual_scene>'
            '</library_visual_scenes></COLLADA>')


# The skin: three skin vertices (one per position); vertex 0 has 18 influences with weights 1..18 on
# joints 0..17, vertex 1 weights 2 and 6 on joints 1 and 18, vertex 2 one weight on joint 0.
SKIN_JOINTS = ["j%d" % i for i in range(18)] + ["ghost"]
IDENTITY = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]
BIND_SHAPE = [1, 0, 0, 0.5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]


def inverse_bind(i):
    if i == 0:
        return [2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1]
    if i == 1:
        return [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1]
    return [1, 0, 0, -i, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]


def skin_weights():
    weights = [float(w) for w in range(1, 19)] + [2.0, 6.0, 1.0]
    vcount = [18, 2, 1]
    v = []
    for k in range(18):
        v += [k, k]
    v += [1, 18, 18, 19, 0, 20]
    return weights, vcount, v


def skins():
    weights, vcount, v = skin_weights()
    matrices = []
    for i in range(len(SKIN_JOINTS)):
        matrices += inverse_bind(i)
    body = (floats("skin-w", weights, ["WEIGHT"]) + names("skin-j", SKIN_JOINTS) +
            floats("skin-ibm", matrices, ["TRANSFORM"] * 16))
    # The matrix source is one param of sixteen numbers a group.
    body = body.replace('count="%d" stride="16">' % (len(matrices) // 16),
                        'count="%d" stride="16">' % len(SKIN_JOINTS))
    skin = ('<controller id="skinc" name="skinc"><skin source="#sbase"><bind_shape_matrix>%s</bind_shape_matrix>%s'
            '<joints>%s%s</joints><vertex_weights count="3">%s%s<vcount>%s</vcount><v>%s</v></vertex_weights>'
            '</skin></controller>' % (" ".join(map(str, BIND_SHAPE)), body, inp("JOINT", "skin-j"),
                                      inp("INV_BIND_MATRIX", "skin-ibm"), inp("JOINT", "skin-j", 0),
                                      inp("WEIGHT", "skin-w", 1), " ".join(map(str, vcount)), " ".join(map(str, v))))
    # Bad indices: a joint past the joints and a vcount past <v>; and a vertex whose weight is 0.
    bad = ('<controller id="badc" name="badc"><skin source="#sbase">%s%s<joints>%s</joints>'
           '<vertex_weights count="3">%s%s<vcount>1 1 3</vcount><v>0 0 1 2 7 0 0 1</v></vertex_weights></skin>'
           '</controller>'
           % (floats("bad-w", [0.5, 1.0, 0.0], ["WEIGHT"]) + floats("bad-ibm", IDENTITY, ["TRANSFORM"] * 16), names("bad-j", ["j0", "j1"]), inp("JOINT", "bad-j") + inp("INV_BIND_MATRIX", "bad-ibm"),
              inp("JOINT", "bad-j", 0), inp("WEIGHT", "bad-w", 1)))
    empty = ('<controller id="emptyc"><skin source="#sbase">%s<joints>%s</joints><vertex_weights count="0">%s%s'
             '<vcount></vcount><v></v></vertex_weights></skin></controller>'
             % (names("empty-j", ["j0"]) + floats("empty-w", [1], ["WEIGHT"]) + floats("empty-ibm", IDENTITY, ["TRANSFORM"] * 16), inp("JOINT", "empty-j") + inp("INV_BIND_MATRIX", "empty-ibm"), inp("JOINT", "empty-j", 0),
                inp("WEIGHT", "empty-w", 1)))
    # Two triangle lists: each makes its own three vertices over skin vertices 0, 1, 2.
    base = geometry("sbase", floats("sbase-pos", [0, 0, 0, 1, 0, 0, 0, 1, 0], "XYZ"),
                    '<triangles count="1">%s<p>0 1 2</p></triangles>' % inp("VERTEX", "sbase-v", 0) * 2)
    joints = "".join('<node id="node-%s" sid="%s" name="%s" type="JOINT"><translate>%d 0 0</translate>' % (j, j, j, i)
                     for i, j in enumerate(SKIN_JOINTS[:-1])) + "</node>" * (len(SKIN_JOINTS) - 1)
    scene = ('<node id="skel" name="skel">%s</node>'
             '<node id="holder" name="holder"><translate>1 2 3</translate>'
             '<instance_controller url="#skinc"><skeleton>#skel</skeleton></instance_controller></node>'
             '<node id="badholder" name="badholder"><instance_controller url="#badc"/></node>'
             '<node id="emptyholder" name="emptyholder"><instance_controller url="#emptyc"/></node>' % joints)
    return (HEAD % ("1", "Z_UP") + "<library_controllers>" + skin + bad + empty + "</library_controllers>" +
            "<library_geometries>" + base + "</library_geometries>" +
            '<library_visual_scenes><visual_scene id="scene">' + scene + '</visual_scene></library_visual_scenes>'
            '<scene><instance_visual_scene url="#scene"/></scene></COLLADA>')


def morphs():
    def shape(ident, offset, color):
        sources = floats(ident + "-pos", [offset + x for x in [0, 0, 0, 1, 0, 0, 0, 1, 0]], "XYZ")
        sources += floats(ident + "-nrm", [0, 0, 1 + offset] * 3, "XYZ")
        sources += floats(ident + "-uv", [0.5 + offset, 0.5] * 3, "ST")
        inputs = inp("VERTEX", ident + "-v", 0) + inp("NORMAL", ident + "-nrm", 0) + inp("TEXCOORD", ident + "-uv", 0)
        if color is not None:
            # Channels a little above whole numbers, so that x 255 truncates to them.
            sources += floats(ident + "-col", [(c + 0.2) / 255.0 if c < 255 else 1.0 for c in color] * 3, "RGBA")
            inputs += inp("COLOR", ident + "-col", 0)
        return geometry(ident, sources, '<triangles count="1">%s<p>0 1 2</p></triangles>' % inputs)

    geometries = (shape("base", 0.0, [10, 10, 10, 0]) + shape("t1", 1.0, [200, 100, 0, 255]) +
                  shape("t2", 2.0, [200, 100, 0, 255]) + shape("t3", 4.0, None) +
                  geometry("flat", floats("flat-pos", [9, 9, 9], "XYZ"), ""))

    def morph(ident, method, targets, weights):
        method_attribute = ' method="%s"' % method if method else ""
        return ('<controller id="%s" name="%s"><morph source="#base"%s>%s%s<targets>%s%s</targets></morph>'
                '</controller>' % (ident, ident, method_attribute,
                                   names(ident + "-targets", targets, "IDREF", "MORPH_TARGET"),
                                   floats(ident + "-weights", weights, ["MORPH_WEIGHT"]),
                                   inp("MORPH_TARGET", ident + "-targets"), inp("MORPH_WEIGHT", ident + "-weights")))

    controllers = (morph("norm25", None, ["t1", "t2"], [0.25, 0.25]) +
                   morph("norm76", "NORMALIZED", ["t1", "t2"], [0.7, 0.6]) +
                   morph("rel1", "RELATIVE", ["t1"], [1.0]) +
                   morph("rel05", "RELATIVE", ["t1"], [0.5]) +
                   morph("nocolor", "RELATIVE", ["t3"], [0.5]) +
                   morph("three", "RELATIVE", ["t1", "t2", "t3"], [0.5, 0.5]) +
                   morph("missing", "RELATIVE", ["nothing", "t1"], [0.5, 0.5]) +
                   morph("mismatch", "RELATIVE", ["flat"], [0.5]))
    # A skin over a morph: its geometry is the morph's.
    controllers += ('<controller id="skinmorph"><skin source="#rel1">%s<joints>%s</joints>'
                    '<vertex_weights count="0">%s</vertex_weights></skin></controller>'
                    % (names("sm-j", ["j0"]) + floats("sm-w", [1], ["WEIGHT"]) + floats("sm-ibm", IDENTITY, ["TRANSFORM"] * 16), inp("JOINT", "sm-j") + inp("INV_BIND_MATRIX", "sm-ibm"), inp("JOINT", "sm-j", 0) + inp("WEIGHT", "sm-w", 1)))
    scene = "".join('<node id="n_%s" name="n_%s"><instance_controller url="#%s"/></node>' % (c, c, c)
                    for c in ["norm25", "norm76", "rel1", "rel05", "nocolor", "three", "missing", "mismatch",
                                       "skinmorph"])
    scene += '<node id="n_nothing" name="n_nothing"><instance_controller url="#base"/></node>'
    return (HEAD % ("1", "Z_UP") + "<library_controllers>" + controllers + "</library_controllers>" +
            "<library_geometries>" + geometries + "</library_geometries>" +
            '<library_visual_scenes><visual_scene id="scene">' + scene + '</visual_scene></library_visual_scenes>'
            '<scene><instance_visual_scene url="#scene"/></scene></COLLADA>')


def ship(name, material, image):
    """One node named name with a triangle (corners (0,0,0), (2,0,0), (0,4,6) moved by (1,2,3)) whose
    material is named material, its diffuse texture the image path (none when it is "-")."""
    if image == "-":
        diffuse = "<color>1 0 0 1</color>"
        images = ""
    else:
        diffuse = '<texture texture="img-sampler" texcoord="uv"/>'
        images = ('<library_images><image id="img"><init_from>%s</init_from></image></library_images>' % image)
    params = ('<newparam sid="img-surface"><surface type="2D"><init_from>img</init_from></surface></newparam>'
              '<newparam sid="img-sampler"><sampler2D><source>img-surface</source></sampler2D></newparam>'
              if image != "-" else "")
    effects = ('<library_effects><effect id="fx"><profile_COMMON>%s<technique sid="t"><lambert><diffuse>%s'
               '</diffuse></lambert></technique></profile_COMMON></effect></library_effects>'
               '<library_materials><material id="mat" name="%s"><instance_effect url="#fx"/></material>'
               '</library_materials>' % (params, diffuse, material))
    body = (floats("hull-pos", [0, 0, 0, 2, 0, 0, 0, 4, 6], "XYZ") +
            '<vertices id="hull-v">%s</vertices><triangles count="1" material="skin">%s<p>0 1 2</p></triangles>'
            % (inp("POSITION", "hull-pos"), inp("VERTEX", "hull-v", 0)))
    node = ('<node id="%s" name="%s"><translate>1 2 3</translate><instance_geometry url="#hull"><bind_material>'
            '<technique_common><instance_material symbol="skin" target="#mat"/></technique_common></bind_material>'
            '</instance_geometry></node><node id="dummy" name="dummy"><instance_geometry url="#hull"/></node>'
            % (name, name))
    return (HEAD % ("1", "Z_UP") + images + effects + '<library_geometries><geometry id="hull" name="hull"><mesh>' +
            body + '</mesh></geometry></library_geometries><library_visual_scenes><visual_scene id="scene">' + node +
            '</visual_scene></library_visual_scenes><scene><instance_visual_scene url="#scene"/></scene></COLLADA>')


def preview(kind):
    """A document for the import preview: "full" (Y up in inches, a node with a mesh of 12 + 5 declared
    polygons, a light, a child and library instances, one animation and no clip), "bare" (no asset) or
    "clips" (two clips)."""
    head = HEAD % ("0.0254", "Y_UP") if kind == "full" else (
        '<?xml version="1.0" encoding="utf-8"?>\n<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" '
        'version="1.4.1">')
    if kind == "bare":
        head = head.replace("<asset>", "").split("<asset>")[0]
    tris = "".join('<triangles count="%d">%s<p>0 1 2</p></triangles>' % (12, inp("VERTEX", "g-v", 0)) for _ in [0])
    plist = '<polylist count="5">%s<vcount>3</vcount><p>0 1 2</p></polylist>' % inp("VERTEX", "g-v", 0)
    geometry_text = ('<library_geometries><geometry id="g" name="hullmesh"><mesh>%s<vertices id="g-v">%s</vertices>'
                     '%s%s</mesh></geometry></library_geometries>'
                     % (floats("g-pos", [0, 0, 0, 1, 0, 0, 0, 1, 0], "XYZ"), inp("POSITION", "g-pos"), tris, plist))
    lights = ('<library_lights><light id="lamp"><technique_common><point><color>1 0.5 0</color></point>'
              '</technique_common></light></library_lights>')
    materials = ('<library_materials><material id="m1" name="Steel"><instance_effect url="#fx"/></material>'
                 '<material id="m2"><instance_effect url="#fx"/></material></library_materials>'
                 '<library_effects><effect id="fx"><profile_COMMON><technique sid="t"><lambert/></technique>'
                 '</profile_COMMON></effect></library_effects>')
    library = '<library_nodes><node id="lib" name="libnode"><instance_node url="#top"/></node></library_nodes>'
    if kind == "clips":
        animations = ('<library_animation_clips><animation_clip id="walk" end="1"/>'
                      '<animation_clip id="run" name="Run" end="1"/></library_animation_clips>')
    else:
        animations = ('<library_animations><animation id="a"><sampler id="s"><input semantic="INPUT" source="#x"/>'
                      '</sampler><channel source="#s" target="top/visibility"/></animation></library_animations>')
    scene = ('<library_visual_scenes><visual_scene id="scene"><node id="top" name="Top">'
             '<instance_geometry url="#g"/><instance_light url="#lamp"/><node id="child"/>'
             '<instance_node url="#lib"/></node><node id="second"/></visual_scene></library_visual_scenes>')
    return (head + geometry_text + lights + materials + library + animations + scene +
            '<scene><instance_visual_scene url="#scene"/></scene></COLLADA>')


def lights(unit):
    """Lights for loadColladaLights at the unit: a point light on Lamp01 at (1, 2, 3), a directional one on
    Sun at (100, 0, 0), one light instanced by LampA and by LampB (a child of LampA), an instance of no
    light and a light without a common technique."""
    library = ('<library_lights><light id="point"><technique_common><point><color>1 0.5 0</color>'
               '<constant_attenuation>1</constant_attenuation></point></technique_common></light>'
               '<light id="sun"><technique_common><directional><color>0 1 1</color></directional>'
               '</technique_common></light><light id="shared"><technique_common><ambient><color>0.25 0.25 0.25'
               '</color></ambient></technique_common></light><light id="bare"><extra/></light></library_lights>')
    scene = ('<node id="Lamp01" name="Lamp01"><translate>1 2 3</translate><instance_light url="#point"/></node>'
             '<node id="Sun" name="Sun"><translate>100 0 0</translate><instance_light url="#sun"/></node>'
             '<node id="LampA" name="LampA"><instance_light url="#shared"/><node id="LampB" name="LampB">'
             '<instance_light url="#shared"/></node></node>'
             '<node id="Odd" name="Odd"><instance_light url="#nothing"/><instance_light url="#bare"/></node>')
    return (HEAD % (unit, "Z_UP") + library + '<library_visual_scenes><visual_scene id="scene">' + scene +
            '</visual_scene></library_visual_scenes><scene><instance_visual_scene url="#scene"/></scene></COLLADA>')


if __name__ == "__main__":
    if sys.argv[1] == "lights":
        print(lights(sys.argv[2]))
        sys.exit(0)
    if sys.argv[1] == "preview":
        print(preview(sys.argv[2]))
        sys.exit(0)
    if sys.argv[1] == "ship":
        print(ship(*sys.argv[2:5]))
    else:
        print({"meshes": meshes, "split": split, "skins": skins, "morphs": morphs}[sys.argv[1]]())
