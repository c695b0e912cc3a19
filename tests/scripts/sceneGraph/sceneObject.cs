// The script methods of scene objects: transforms, scale, boxes and the mount queries.
%o = new SceneObject(SceneTestObject);
echo("identity " @ %o.getTransform());
echo("identity euler " @ %o.getEulerRotation());
echo("identity forward " @ %o.getForwardVector());

%o.setTransform("1 2 3 0 0 1 1.5708");
echo("transform " @ %o.getTransform());
echo("position " @ %o.getPosition());
echo("forward " @ %o.getForwardVector());
echo("euler " @ %o.getEulerRotation());

// Three numbers move the object and keep its axis and angle.
%o.setTransform("10 20 30");
echo("moved " @ %o.getTransform());
%o.setTransform("");
echo("empty text keeps all " @ %o.getTransform());

%o.setScale("2 3 4");
echo("scale " @ %o.getScale());
echo("world box " @ %o.getWorldBox());
echo("world box centre " @ %o.getWorldBoxCenter());
echo("object box " @ %o.getObjectBox());
%o.setScale("5");
echo("scale with missing values " @ %o.getScale());
%o.setScale("1 1 1");
echo("global bounds " @ %o.isGlobalBounds());

// The fields store the transform; the methods read the same matrix.
echo("fields " @ %o.position @ " / " @ %o.scale);
%o.position = "7 8 9";
echo("field stored " @ %o.position @ ", position " @ %o.getPosition());

// Mounting is the mounting classes' work: the base mounts nothing but checks its argument.
%script = new ScriptObject();
%rider = new SceneObject();
echo("mount a script object " @ %o.mountObject(%script, 1));
echo("mount a missing object " @ %o.mountObject(999999, 1));
echo("mount a scene object " @ %o.mountObject(%rider, 40));
echo("mount with a bad node " @ %o.mountObject(%rider, "x"));
echo("unmount a script object " @ %o.unmountObject(%script));
echo("unmount a scene object " @ %o.unmountObject(%rider));
%o.unmount();
echo("mounted " @ %rider.isMounted() SPC %o.getMountedObjectCount() SPC %rider.getObjectMount());
echo("mounted object at -1 " @ %o.getMountedObject(-1) @ ", at 0 " @ %o.getMountedObject(0) @
     ", past the end " @ %o.getMountedObject(5));
echo("mounted node at 0 " @ %o.getMountedObjectNode(0) @ ", at -1 " @ %o.getMountedObjectNode(-1));
echo("object on node 0 " @ %o.getMountNodeObject(0));

echo("fixed answers " @ physicsDestroy() SPC isShippingBuild() SPC isDebugBuild());
dumpNetStats();

// Nothing in the server container yet: a ray finds nothing.
echo("ray " @ containerRayCast("0 0 10", "0 0 -10", -1));
echo("ray with an exempt object " @ containerRayCast("0 0 10", "0 0 -10", -1, %o));

%o.delete();
%rider.delete();
%script.delete();
