#pragma once

class EditMenu;
class Transform;

// The menu hub's parts of the menu scene: the menu tutorial's windows, popup and tour frames, the
// first-battle prompt, the congratulation popup, the rate prompt and the firework. `over` is the
// canvas's "Windows over" layer; the hub itself is the profile hub built before.
void BuildHubMenuParts(Transform *canvas, Transform *over, EditMenu *edit);
