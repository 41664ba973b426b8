#pragma once

class EditMenu;
class Transform;

// The menu hub's parts of the menu scene: the menu tutorial's windows, popup and tour frames, the
// first-battle prompt, the congratulation popup, the rate prompt and the firework. `over` is the
// canvas's "Windows over" layer; the hub itself is the profile hub built before.
void BuildHubMenuParts(Transform *canvas, Transform *over, EditMenu *edit);

// Once every screen stands: the highlight frames get the menu elements they point at (the hub moves them
// there), the upgrade tour's branch frame follows the branch pressed, and the tutorial badge is placed.
void BuildHubTutorialTargets(Transform *canvas, Transform *over);
