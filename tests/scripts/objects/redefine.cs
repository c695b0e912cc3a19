// Declaring an object whose name is taken: $Con::redefineBehavior decides; singletons are reused.

new ScriptObject(A) { tag = "first"; };
// The default refuses the second declaration.
%second = new ScriptObject(A) { tag = "second"; };
echo("refused: " @ %second SPC A.tag);

$Con::redefineBehavior = "renameNew";
new ScriptObject(A) { tag = "renamed 1"; };
new ScriptObject(A) { tag = "renamed 2"; };
echo("renameNew: " @ A.tag SPC A1.tag SPC A2.tag);

$Con::redefineBehavior = "unnameNew";
%unnamed = new ScriptObject(A) { tag = "unnamed"; };
echo("unnameNew: " @ A.tag SPC %unnamed.tag SPC "[" @ %unnamed.getName() @ "]");

$Con::redefineBehavior = "postfixNew";
$Con::redefineBehaviorPostfix = "_copy";
new ScriptObject(A) { tag = "postfixed"; };
echo("postfixNew: " @ A_copy.tag);
new ScriptObject(A) { tag = "postfixed again"; };

$Con::redefineBehavior = "replaceExisting";
%old = A.getId();
new ScriptObject(A) { tag = "replacement"; };
echo("replaceExisting: " @ A.tag SPC isObject(%old));

$Con::redefineBehavior = "";

// A singleton of the same class is the existing object, updated.
singleton ScriptObject(GameSettings) { volume = 5; };
%first = GameSettings.getId();
singleton ScriptObject(GameSettings) { mode = "fast"; };
echo("singleton: " @ (GameSettings.getId() == %first) SPC GameSettings.volume SPC GameSettings.mode);
singleton SimGroup(GameSettings);
echo("done");
