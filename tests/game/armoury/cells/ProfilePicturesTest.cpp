/*
 * Checks how InvartoryOrifolWindow turns a loadout into three pictures: gun at icon 0, tank at 1,
 * pen at 2. Most tests fill the fields of a bare window and call its methods directly. The last
 * goes the long way: a gun is granted and equipped on the backend, the menu is opened, and the
 * values are read from the window held by AssetManager and from the icons of the profile screen.
 */
#include <gtest/gtest.h>

#include "CellsFixture.h"
#include "game/armoury/InvartoryOrifolWindow.h"
#include "game/foundation/AssetManager.h"
#include "game/menus/EditMenu.h"
#include "game/menus/social/MainProfilMenu.h"
#include "ui/Image.h"
#include "ui/SpriteRegistry.h"

namespace {
struct ProfilePictures : CellsFixture {
    ProfilePictures() {
        for (size_t i = 0; i < icons.size(); ++i)
            icons[i] = GameObject::Create("profile icon " + std::to_string(i))->AddComponent<Image>();
        // Three pictures of each sort make ids 0 to 2 valid, which is why 9 can serve below as an
        // id without a picture.
        for (int i = 0; i < 3; ++i) {
            tanks.push_back(SpriteRegistry::Register(
                {"test tank " + std::to_string(i), SpriteShape::Rectangle, Color::white(), 64, 64, 0, ""}));
            pens.push_back(SpriteRegistry::Register(
                {"test pen " + std::to_string(i), SpriteShape::Circle, Color::white(), 64, 64, 0, ""}));
        }
    }
    InvartoryOrifolWindow window;
    InvartoryOrifolWindow::ProfileIcons icons;
    std::vector<SpritePtr> tanks, pens;
};

// A premium value wins with picture 7. Otherwise a last row of 1 to 3 gives 3 plus its value, so
// {1, 0, 0, 3} shows 6, and with that row at 0 the smallest non-zero row counts, so {3, 0, 2, 0}
// shows 2. Values above 3 choose nothing.
TEST_F(ProfilePictures, TheGunPictureFollowsPremiumThenTheLastBulletRowThenTheLowestBranch) {
    struct Case {
        std::array<int, 4> rows;
        std::array<int, 3> premium;
        int picture; // -1: the picture stays
    } cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0}, 0}, {{2, 1, 3, 2}, {0, 4, 0}, 7},  {{2, 0, 0, 1}, {0, 0, 0}, 4},
        {{1, 0, 0, 3}, {0, 0, 0}, 6}, {{2, 0, 0, 7}, {0, 0, 0}, -1}, {{3, 1, 0, 0}, {0, 0, 0}, 1},
        {{3, 0, 2, 0}, {0, 0, 0}, 2}, {{3, 0, 0, 0}, {0, 0, 0}, 3},  {{4, 0, 0, 0}, {0, 0, 0}, -1},
    };
    window.gunValue = 3;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.rows));
        // Without this reset a -1 case would find the picture of the case before it.
        icons[0]->sprite = nullptr;
        window.upGun = c.rows;
        window.premGun = c.premium;
        window.SortingGunUp(icons);
        EXPECT_EQ(icons[0]->sprite, c.picture < 0 ? nullptr : view->laserGunIcon[static_cast<size_t>(c.picture)]);
    }
}

TEST_F(ProfilePictures, AGunValueOfNoKindKeepsTheLastList) {
    window.gunValue = 6;
    window.UpdateProfill(icons, tanks, pens);
    EXPECT_EQ(window.sprite_gun, view->rocketsGunIcon);
    window.gunValue = 0;
    window.UpdateProfill(icons, tanks, pens);
    EXPECT_EQ(window.sprite_gun, view->rocketsGunIcon);
    EXPECT_EQ(icons[0]->sprite, view->rocketsGunIcon[0]);
}

TEST_F(ProfilePictures, TankAndPenPicturesAreChosenByIdAndAllThreeShown) {
    window.TankValue = 2;
    window.penValue = 1;
    // Starts all icons at alpha 0, so the alpha of 1 checked below has to come from UpdateProfill.
    InvartoryOrifolWindow::ColorProfIcon({1, 1, 1, 0}, icons);
    window.UpdateProfill(icons, tanks, pens);
    EXPECT_EQ(icons[1]->sprite, tanks[2]);
    EXPECT_EQ(icons[2]->sprite, pens[1]);
    for (const Ref<Image> &icon : icons)
        EXPECT_EQ(icon->color.a, 1.0f);

    window.TankValue = 9;
    LogCapture log;
    window.UpdateProfill(icons, tanks, pens);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no tank picture 9"));
    EXPECT_EQ(icons[1]->sprite, tanks[2]);
}
} // namespace

namespace {
TEST_F(ProfilePictures, TheMenuPreviewWritesTheEquippedLoadoutForThePictures) {
    // Must exist before OpenMenu, because the preview writes into the window this object holds.
    GameObject::Create("AssetManager")->AddComponent<AssetManager>();
    std::string gun = Grant({.itemId = "GrenadesGun", .tower1 = 2, .tower2 = 1, .bullet1 = 3, .premiumRange = 6});
    Call("EquipeWeapon", {{"InstanceItemIDRemove", "none"}, {"InstanceItemIDEquipe", gun}});
    OpenMenu();
    ASSERT_NE(AssetManager::instance, nullptr);
    const InvartoryOrifolWindow &profile = AssetManager::instance->InvartoryOrifolWindowClass;
    EXPECT_EQ(profile.gunValue, 5);
    EXPECT_EQ(profile.upGun, (std::array<int, 4>{2, 1, 3, 0}));
    EXPECT_EQ(profile.premGun, (std::array<int, 3>{0, 0, 6}));
    EXPECT_EQ(profile.TankValue, 0);
    EXPECT_EQ(profile.penValue, 0);
    // The profile screen's loadout pictures follow, fully visible.
    MainProfilMenu *screen = MainProfilMenu::instance;
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->iconProfill.size(), 3u);
    // Rows {2, 1, 3, 0} would choose picture 1, but the premium range of 6 overrides them with 7.
    EXPECT_EQ(screen->iconProfill[0]->sprite, EditMenu::instance->SlotControllerClass.grenaderGunIcon[7]);
    EXPECT_EQ(screen->iconProfill[1]->sprite, screen->tankSprite[0]);
    EXPECT_EQ(screen->iconProfill[2]->sprite, screen->penSprite[0]);
    for (const Ref<Image> &icon : screen->iconProfill)
        EXPECT_EQ(icon->color.a, 1.0f);
}
} // namespace
