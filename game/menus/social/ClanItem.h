#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

class ClanMenu;

// A row of the clan list; its join button asks for confirmation.
class ClanItem : public Component {
public:
    ClanMenu *ClanUICS();
    void Select_JoinBtn();

private:
    Ref<ClanMenu> m_ClanMenu;
};
