/*
 * Lets a test act as a player in the menu scene and compare what is on screen with what the server
 * holds. The constructor finds the scene's components and lets it settle; the test then taps paths
 * and asks Shown, Visible or ExpectCountersShowTheServer for the result. The general and hub
 * handles belong to the scene that is open, so loading it again goes through Reopen, which looks
 * both up anew.
 */
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../../../support/Tap.h"
#include "BackendTestSupport.h"
#include "MenuFixture.h"
#include "engine/Engine.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/GeneralMenu.h"
#include "ui/CanvasGroup.h"
#include "ui/Text.h"

// A player in the shipped menu scene, pressing what a player presses.
struct MenuScenario : MenuFixture {
    MenuScenario() {
        AddTestFunctions(*game.service);
        general = FindObjectOfType<GeneralMenu>();
        hub = FindObjectOfType<AttributesOfChanges>();
        // EXPECT and not ASSERT, because gtest's fatal macros cannot be used in a constructor; a
        // missing component is reported and the test body still runs.
        EXPECT_NE(general, nullptr);
        EXPECT_NE(hub, nullptr);
        Settle();
    }
    void Settle() { Engine::RunFrames(30); }
    // The menu scene opened again (its opening chain runs), and the fixture's handles with it.
    void Reopen() {
        // No settling is done here: a caller that needs the opening chain finished calls Settle
        // next.
        OpenMenu();
        general = FindObjectOfType<GeneralMenu>();
        hub = FindObjectOfType<AttributesOfChanges>();
    }
    // False for a hidden object, for one under a hidden parent and for a path that finds nothing.
    bool Shown(const std::string &path) {
        GameObject *go = tap::Find(path);
        return go && go->activeInHierarchy();
    }
    // Shown and drawn: a window that waits its turn is up but clear.
    bool Visible(const std::string &path) {
        GameObject *go = tap::Find(path);
        return go && go->activeInHierarchy() && CanvasGroup::AlphaAt(go) > 0.0f;
    }
    // Every counter the menu shows of paper, glue, gold and the drawings says what the server holds.
    void ExpectCountersShowTheServer() {
        // Looked up afresh instead of read from hub, so the counters compared are those of the
        // scene open now.
        AttributesOfChanges *shown = FindObjectOfType<AttributesOfChanges>();
        ASSERT_NE(shown, nullptr);
        std::map<std::string, int> server = ServerBalances();
        CurrencyDrawing &drawings = shown->drawing_section;
        int allDrawings = 0;
        // A code missing from the server's map counts as 0, since operator[] inserts a zero.
        for (const char *code : {"B1", "B2", "B3", "B4", "B5", "B6"})
            allDrawings += server[code];
        struct Counters {
            std::string code;
            int balance;
            std::vector<Ref<Text>> *labels;
        } all[] = {{"PA", server["PA"], &shown->paper_section.arrayPaperTextNow},
                   {"GL", server["GL"], &shown->glue_section.arrayGlueTextNow},
                   {"GO", server["GO"], &shown->gold_section.arrayGoldTextNow},
                   {"B1", server["B1"], &drawings.B1_arrayDrawingTextNow},
                   {"B2", server["B2"], &drawings.B2_arrayDrawingTextNow},
                   {"B3", server["B3"], &drawings.B3_arrayDrawingTextNow},
                   {"B4", server["B4"], &drawings.B4_arrayDrawingTextNow},
                   {"B5", server["B5"], &drawings.B5_arrayDrawingTextNow},
                   {"B6", server["B6"], &drawings.B6_arrayDrawingTextNow},
                   {"all drawings", allDrawings, &drawings.AmountDrawingText}};
        for (const Counters &c : all) {
            ASSERT_FALSE(c.labels->empty()) << c.code;
            for (const Ref<Text> &label : *c.labels)
                if (label) {
                    EXPECT_EQ(label->text, std::to_string(c.balance)) << c.code;
                }
        }
    }
    // A failed ASSERT leaves only this helper; the calling test carries on.
    void GiveServer(const std::string &code, int amount) {
        ASSERT_EQ(Call("TestChange", {{"code", code}, {"amount", amount}}).result["messageValue"], "GOOD");
    }
    GeneralMenu *general = nullptr;
    AttributesOfChanges *hub = nullptr;
};
