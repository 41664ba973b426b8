#pragma once

class EditMenu;
class Transform;

// The garage's parts of the menu scene: the nine inventory cells on the edit screen with their slot
// view, the confirmation windows of sale, repair and cell purchase on `over` ("Windows over"), the
// currency counters of the menu hub and the market screen's dialogs.
void BuildGarageMenuParts(Transform *canvas, Transform *over, EditMenu *edit);
