#pragma once

class Transform;

// The premium shop's parts of the menu scene: the shop screen "ShopUI" with its offers and pagers, the
// purchase info panel and the confirmation window "verification Shop" under `over` ("Windows over"),
// and, on the two reward windows the account parts build, the level-up unlock list and the roulette.
// Call after BuildAccountMenuParts.
void BuildShopMenuParts(Transform *canvas, Transform *over);
