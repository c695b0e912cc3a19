// Undo and redo through script actions and the editors' "EUndoManager", across the level limits.
new UndoManager(EUndoManager) { numLevels = 2; };

function EUndoManager::onAddUndo(%this) { echo("  added; undo " @ %this.getUndoCount() @ " redo " @ %this.getRedoCount()); }
function EUndoManager::onUndo(%this) { echo("  undoing " @ %this.getNextRedoName()); }
function EUndoManager::onRedo(%this) { echo("  redoing " @ %this.getNextUndoName()); }
function EUndoManager::onRemoveUndo(%this) { echo("  an action left"); }
function EUndoManager::onClear(%this) { echo("  cleared"); }

function Step::undo(%this) { echo("undo " @ %this.actionName); $value -= %this.amount; }
function Step::redo(%this) { echo("redo " @ %this.actionName); $value += %this.amount; }
function Step::onRemove(%this) { echo("gone " @ %this.actionName); }

function doStep(%name, %amount)
{
   %action = new UndoScriptAction() { class = "Step"; actionName = %name; amount = %amount; };
   $value += %amount;
   %action.addToManager(EUndoManager);
   return %action;
}

$value = 0;
doStep("add one", 1);
doStep("add ten", 10);
// Two levels: the oldest action goes.
doStep("add hundred", 100);
echo("value " @ $value @ "; undo names " @ EUndoManager.getUndoName(0) @ ", " @ EUndoManager.getUndoName(1));

EUndoManager.undo();
EUndoManager.undo();
// Nothing left to undo.
EUndoManager.undo();
echo("value " @ $value);
echo("redo next " @ EUndoManager.getRedoName(0) @ "; redo bottom is the action of " @
     EUndoManager.getRedoAction(0).actionName);
EUndoManager.redo();
echo("value " @ $value);
// A new action drops the redo stack.
doStep("add thousand", 1000);
echo("value " @ $value @ "; redo " @ EUndoManager.getRedoCount());
echo("outside [" @ EUndoManager.getUndoName(-1) @ "] [" @ EUndoManager.getUndoName(2) @ "] " @
     EUndoManager.getUndoAction(5));

// Deleting an action takes it off its stack.
%last = EUndoManager.getUndoAction(1);
%last.delete();
echo("undo count " @ EUndoManager.getUndoCount());
EUndoManager.clearAll();
echo("undo " @ EUndoManager.getUndoCount() @ " redo " @ EUndoManager.getRedoCount());

// Without a manager the default one is used.
echo("default before " @ isObject(DefaultUndoManager));
%loose = new UndoScriptAction() { class = "Step"; actionName = "loose"; amount = 0; };
%loose.addToManager();
echo("default after " @ isObject(DefaultUndoManager) @ " with " @ DefaultUndoManager.getUndoCount() @ " of " @
     DefaultUndoManager.numLevels);
EUndoManager.delete();
echo("done");
