#pragma once
#include "game/armoury/ShopMenuPencil.h"

// The tank purchase's confirmation window; it works as the pen purchase's does.
class ShopMenuTank : public ShopMenuPencil {};
