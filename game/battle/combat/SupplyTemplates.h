#pragma once

class RelayClient;

// The object templates of the supply drops: the airplane, a crate of each kind, the crate label and the
// pick-up and blast effect, with the shapes the window draws them by.
class SupplyTemplates {
public:
    static constexpr const char *Airplane = "Airplane";
    static constexpr const char *Effect = "CrateEffect";
    static constexpr const char *Label = "DroppedObjUI";

    static void Register(RelayClient &relay);
    // The crate template of a kind ("DroppedObject_Heal").
    static const char *CrateTemplate(int type);
};
