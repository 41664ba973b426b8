#pragma once

class EditMenu;
class Transform;

// The gun upgrade screen of the edit screen (header, the twelve-node tree, the node popup and the node
// description) with its facade on the edit screen's object, and the gun collection window. `over` is the
// canvas's "Windows over" layer.
void BuildUpgradeMenuParts(Transform *canvas, Transform *over, EditMenu *edit);
