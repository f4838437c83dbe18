// The list popup played through the program: headless scripts on prepared saves press the real
// buttons (the item button, the tabs, the switches, the buy buttons) with `tapnode`, or open the
// list with `open list T`, and read the `list` state: the shop's rows and buy buttons, the
// purchases in the three currencies, the time skip, the notification switch and the ranking,
// and scrolling the lists by dragging and flicking.
#include <gtest/gtest.h>
#include <picojson.h>

#include <sstream>
#include <string>
#include <vector>

#include "test_program_runs.h"

namespace {

// Scripts are built by appending commands straight to this text, so its last line has to keep its
// newline; otherwise the first appended command would run into `frames 2`.
const char* const kStart =
    "clock set 2026-06-01T12:00:00+09:00\n"
    "wait scene MainScene 10\n"
    "frames 2\n";

// The buy button and the description of row `index` of shop tab `tab`.
std::string buyButton(int tab, int index) {
    return "etc_menu/popup/tab_" + std::to_string(tab) + "/list/inner/*[" + std::to_string(index) +
           "]/note/buybutton";
}

// Each test first calls prepare(), which runs the program once just to write the save, and then
// runs it again on that save with the real script. What is stored carries over between the runs of
// one test, while `stdout_` and `stderr_` are read for the latest run. states(), listOf() and
// scrollOf() turn the printed JSON into values for checks that `expect` lines do not make, such as
// comparing one moment with another.
class ListScript : public gametest::ProgramRuns {
  protected:
    // A save with the tutorial done, plot 0 open at `level` and the given store lines.
    void prepare(const std::string& lines, int level = 1) {
        // ASSERT_EQ returns from the enclosing function, so prepare() has to be void. `lines` goes
        // directly before `quit`, so unless it is empty it must end in a newline. The std::string
        // around `0 int ` makes the `+` chain a string concatenation; with level 10 the line
        // becomes `store set house_level_save_0 int 10`.
        ASSERT_EQ(run("store set tutorial int 5\n"
                      "store set house_save_0 int 0\n"
                      "store set house_level_save_" +
                      std::string("0 int ") + std::to_string(level) + "\n" + lines + "quit\n"),
                  0)
            << stderr_;
    }
    // Every `state` line the last run printed.
    std::vector<picojson::object> states() const {
        // The output mixes `state` lines with what `tree` and `store get` print, so only lines
        // that begin with `{` are tried as JSON. A line that fails to parse is dropped without an
        // error, which is why the tests assert the number of states before indexing into them.
        std::vector<picojson::object> out;
        std::istringstream in(stdout_);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] != '{') continue;
            picojson::value v;
            std::string err = picojson::parse(v, line);
            if (err.empty() && v.is<picojson::object>()) out.push_back(v.get<picojson::object>());
        }
        return out;
    }
    // The reference points into `state`, so it is valid only as long as that object lives. A
    // missing `list` key makes at() throw, which gtest reports as a failure of the test.
    static const picojson::object& listOf(const picojson::object& state) {
        return state.at("list").get<picojson::object>();
    }
    // `scroll` holds one number per tab, picked by `list` without a range check. 0 is the top of
    // the list, larger values are further down, and a value below 0 means the content has been
    // carried past its top.
    static double scrollOf(const picojson::object& state, int list) {
        return listOf(state).at("scroll").get<picojson::array>()[list].get<double>();
    }
};

// The bought item keeps its place while its row slides: row 1 is still item 10 right after the
// tap, and 12 frames later item 11 has moved up and item 14 fills the fifth place. The price is
// 10^15 - 8*10^14 = 2*10^14 coins. The second run starts from the same store, so it proves the
// purchase was saved, and its `listMode` of zeros shows that the chosen view was not.
TEST_F(ListScript, TheCoinTabOffersTheFirstFiveOfSevenUnownedItemsAndABoughtOneSlidesOut) {
    std::string owned;
    // Nine owned items, 0 to 8, make item 9 the first one on offer. They also fix the position of
    // the new purchase in the owned view: item 10 comes tenth, at `rows.0.9`.
    for (int i = 0; i <= 8; ++i) owned += "store set item_" + std::to_string(i) + " bool true\n";
    // 10^15 coins: items 9 (20T) and 10 (200T) are affordable, 11 (5,000T) is not.
    prepare(owned + "store set money string 1000000000000000\n");
    ASSERT_EQ(run(std::string(kStart) +
                  "expect list.visible false\n"
                  "tapnode menu/menu_ui/OtherButtons/ItemButton\n"
                  "expect list.visible true\n"
                  "expect list.currentTab 0\n"
                  "expect list.rows.0 [{\"item\":9,\"buyEnabled\":true},"
                  "{\"item\":10,\"buyEnabled\":true},{\"item\":11,\"buyEnabled\":false},"
                  "{\"item\":12,\"buyEnabled\":false},{\"item\":13,\"buyEnabled\":false}]\n"
                  "expect list.badges [true,false,false]\n"
                  // The second row: bought, announced, sliding out.
                  "tapnode " +
                  buyButton(0, 1) +
                  "\n"
                  "expect audio.effects [{\"file\":\"sound/popup.mp3\",\"gain\":0.5,"
                  "\"pitch\":1,\"pan\":0},{\"file\":\"sound/koyou.mp3\",\"gain\":0.5,"
                  "\"pitch\":1,\"pan\":0}]\n"
                  "expect list.rowSliding true\n"
                  "expect money \"800000000000000\"\n"
                  "expect items [0,1,2,3,4,5,6,7,8,10]\n"
                  "expect popups.0.layout \"ShortPopup.csb\"\n"
                  "expect list.rows.0.1.item 10\n"
                  "frames 12\n"
                  "expect list.rowSliding false\n"
                  "expect list.rows.0 [{\"item\":9,\"buyEnabled\":true},"
                  "{\"item\":11,\"buyEnabled\":false},{\"item\":12,\"buyEnabled\":false},"
                  "{\"item\":13,\"buyEnabled\":false},{\"item\":14,\"buyEnabled\":false}]\n"
                  // The owned view shows it with the others, without buy buttons.
                  "tapnode etc_menu/popup/tab_0/button_1\n"
                  "expect list.listMode [1,0,0,0]\n"
                  "expect list.rows.0.9 {\"item\":10,\"buyEnabled\":false}\n"
                  "quit\n"),
              0)
        << stderr_;
    // Bought for good: the price and the item were stored together.
    ASSERT_EQ(run(std::string(kStart) + "expect items [0,1,2,3,4,5,6,7,8,10]\n"
                                        "expect money \"800000000000000\"\n"
                                        "expect list.listMode [0,0,0,0]\n"
                                        "open list 0\n"
                                        "expect list.rows.0.1.item 11\n"
                                        "quit\n"),
              0)
        << stderr_;
}

// The numbers meet the price exactly: 1990 + 10 = 2000, and the purchase leaves 0, so a balance
// equal to the price is enough.
TEST_F(ListScript, ABuyButtonAboveTheBalanceDoesNotReactUntilTheCoinsCoverThePrice) {
    // Item 0 costs 2,000; 10 coins wait at plot 0.
    prepare("store set money string 1990\nstore set house_resource_save_0 string 10\n");
    // Tapping the disabled button is not a script error, since the run must still return 0; the
    // unchanged items and money are what show that nothing was bought. The popup is closed before
    // the plot is tapped and opened again afterwards, so both states of the button are seen in one
    // run.
    ASSERT_EQ(run(std::string(kStart) +
                  "tapnode menu/menu_ui/OtherButtons/ItemButton\n"
                  "expect list.rows.0.0 {\"item\":0,\"buyEnabled\":false}\n"
                  "tapnode " +
                  buyButton(0, 0) +
                  "\n"
                  "expect items []\n"
                  "expect money \"1990\"\n"
                  "tapnode etc_menu/popup/close\n"
                  "expect list.visible false\n"
                  "tap 108 420\n"  // collects plot 0
                  "expect money \"2000\"\n"
                  // The first frame with the list shown again lets the button react.
                  "tapnode menu/menu_ui/OtherButtons/ItemButton\n"
                  "expect list.rows.0.0 {\"item\":0,\"buyEnabled\":true}\n"
                  "tapnode " +
                  buyButton(0, 0) +
                  "\n"
                  "expect items [0]\n"
                  "expect money \"0\"\n"
                  "quit\n"),
              0)
        << stderr_;
}

// `resource` is the smile balance, and item 16 takes 30 of it: 100 - 30 = 70. Item 17 can still be
// bought with the remaining 70, while item 18 was already out of reach at 100.
TEST_F(ListScript, SmilesBuySmileItemsAndAnOwnedViewWithNothingOwnedIsEmpty) {
    prepare("store set resource string 100\n");
    // The owned view is opened first, while nothing is owned, and `button_0` then returns to the
    // shop view. `listMode` has one entry for each tab with two views, so switching tab 1 changes
    // only the second entry.
    ASSERT_EQ(run(std::string(kStart) +
                  "tapnode menu/menu_ui/OtherButtons/ItemButton\n"
                  "tapnode etc_menu/popup/tab_button/button_1\n"
                  "expect list.currentTab 1\n"
                  "tapnode etc_menu/popup/tab_1/button_1\n"
                  "expect list.listMode [0,1,0,0]\n"
                  "expect list.rows.1 []\n"
                  "tapnode etc_menu/popup/tab_1/button_0\n"
                  "expect list.rows.1.0 {\"item\":16,\"buyEnabled\":true}\n"
                  "expect list.rows.1.1 {\"item\":17,\"buyEnabled\":true}\n"
                  "expect list.rows.1.2 {\"item\":18,\"buyEnabled\":false}\n"
                  "tapnode " +
                  buyButton(1, 0) +
                  "\n"
                  "expect resource \"70\"\n"
                  "expect items [16]\n"
                  "frames 12\n"
                  "expect list.rows.1.0 {\"item\":17,\"buyEnabled\":true}\n"
                  "tapnode etc_menu/popup/tab_1/button_1\n"
                  "expect list.rows.1 [{\"item\":16,\"buyEnabled\":false}]\n"
                  "quit\n"),
              0)
        << stderr_;
}

// 14 gold smiles pay for one power-up and leave 4, which is below both prices tried afterwards.
// The tab's badge follows the balance: it is set at 14 and gone at 4.
TEST_F(ListScript, GoldSmilesBuyPowerUpsAnnouncedWithTheCountBeforeAndTooFewBuyNothing) {
    prepare("store set gold_smile int 14\n");
    ASSERT_EQ(run(std::string(kStart) +
                  "open list 2\n"
                  "expect list.currentTab 2\n"
                  "expect list.badges [false,false,true]\n"
                  "tapnode " +
                  buyButton(2, 0) +
                  "\n"
                  "expect powerup 2\n"
                  "expect goldSmile 4\n"
                  "tree popupmenu\n"
                  "frames 12\n"
                  "tree etc_menu/popup/tab_2/list/inner/*[0]/note/description\n"
                  "expect list.badges [false,false,false]\n"
                  // Four gold smiles: neither the power-up (10) nor the time skip (5).
                  "tapnode " +
                  buyButton(2, 0) +
                  "\n"
                  "tapnode " +
                  buyButton(2, 3) +
                  "\n"
                  "expect powerup 2\n"
                  "expect goldSmile 4\n"
                  "expect list.rowSliding false\n"
                  "quit\n"),
              0)
        << stderr_;
    // This text comes from the `tree popupmenu` printed straight after the purchase: the
    // announcement still names the multiplier from before it, 1.
    EXPECT_NE(stdout_.find("text=\"全アトラクションの稼ぎパワーアップ+1(いまは1倍)\""),
              std::string::npos)
        << stdout_;
    // The row's own description, printed 12 frames later, already names the new multiplier, 2.
    // Both texts have to be in the output, so the order of the two `tree` commands around the
    // slide matters.
    EXPECT_NE(stdout_.find("text=\"全アトラクションの稼ぎパワーアップ+1(いまは2倍)\""),
              std::string::npos)
        << stdout_;
}

// The save holds exactly the price, so 5 - 5 = 0 gold smiles remain. Item 25 is checked at row 3
// right after the tap and again after 12 frames, the time in which a sold row leaves its place in
// the other tests.
TEST_F(ListScript, ATimeSkipSpendsTheGoldSmilesAndRebuildsTheParkWithoutASlide) {
    prepare("store set gold_smile int 5\n", 10);
    // The opening check that plot 0 holds `0` gives the later non-zero check its starting point.
    // The three seconds leave time for the park to be rebuilt before the new list is looked at.
    ASSERT_EQ(run(std::string(kStart) +
                  "expect houses.0.resource \"0\"\n"
                  "open list 2\n"
                  "expect list.rows.2.3.item 25\n"
                  "tapnode " +
                  buyButton(2, 3) +
                  "\n"
                  "expect goldSmile 0\n"
                  "expect list.rowSliding false\n"
                  "expect list.rows.2.3.item 25\n"
                  "frames 12\n"
                  "expect list.rows.2.3.item 25\n"
                  "seconds 3\n"
                  // The rebuilt park has a new menu with a new list, hidden.
                  "expect list.visible false\n"
                  "state\n"
                  "quit\n"),
              0)
        << stderr_;
    std::vector<picojson::object> s = states();
    ASSERT_EQ(s.size(), 1u);
    const picojson::object& plot0 =
        s[0].at("houses").get<picojson::array>()[0].get<picojson::object>();
    // The takings are printed as a string, so they are compared with the text `0`; only their
    // presence is checked, not the amount.
    EXPECT_NE(plot0.at("resource").get<std::string>(), "0") << "an hour's takings wait";
    EXPECT_EQ(s[0].at("goldSmile").get<double>(), 0);
}

// The script prints four states, and the checks below rely on their order: 0 after switching off,
// 1 in the background with notifications off, 2 in the background with them on again, 3 after the
// ranking button. A new `state` command in between would shift these indices.
TEST_F(ListScript, TheNotificationSwitchDecidesTheReminderAndTheRankingButtonOpensTheRanking) {
    prepare("");
    ASSERT_EQ(run(std::string(kStart) + "store get push\n"
                                        "tapnode menu/menu_ui/OtherButtons/ItemButton\n"
                                        "tapnode etc_menu/popup/tab_button/button_4\n"
                                        "tree etc_menu/popup/tab_4/pushbutton00\n"
                                        "tree etc_menu/popup/tab_4/pushbutton01\n"
                                        "tapnode etc_menu/popup/tab_4/pushbutton01\n"
                                        "tree etc_menu/popup/tab_4/pushbutton00\n"
                                        "tree etc_menu/popup/tab_4/pushbutton01\n"
                                        "store get push\n"
                                        "state\n"
                                        // Off: leaving the app schedules no reminder.
                                        "background\n"
                                        "state\n"
                                        "foreground\n"
                                        "frames 1\n"
                                        "tapnode etc_menu/popup/tab_4/pushbutton00\n"
                                        "background\n"
                                        "state\n"
                                        "foreground\n"
                                        "frames 1\n"
                                        // The ranking (the Java side's screen covers the game).
                                        "tapnode etc_menu/popup/tab_4/ranking_button\n"
                                        "state\n"
                                        "quit\n"),
              0)
        << stderr_;
    // With no stored value the switch still shows as on, as the first pair of pictures checked
    // below confirms.
    EXPECT_NE(stdout_.find("(none)\n"), std::string::npos) << "never stored\n" << stdout_;
    // The pictures follow the stored choice: on, then off.
    const size_t on0 = stdout_.find("frame=\"NotificationON_0.png\"");
    // find() gives the first occurrence, so comparing offsets compares the order of the `tree`
    // output. The suffix 0 marks the chosen picture and 1 the other: first ON_0 with OFF_1, then,
    // after the tap on `pushbutton01`, ON_1 with OFF_0.
    const size_t off1 = stdout_.find("frame=\"NotificationOFF_1.png\"");
    const size_t on1 = stdout_.find("frame=\"NotificationON_1.png\"");
    const size_t off0 = stdout_.find("frame=\"NotificationOFF_0.png\"");
    ASSERT_NE(on0, std::string::npos) << stdout_;
    ASSERT_NE(on1, std::string::npos) << stdout_;
    EXPECT_LT(on0, off1);
    EXPECT_LT(off1, on1);
    EXPECT_LT(on1, off0);
    // The newlines on both sides demand a whole line, as `store get` prints it; a `false` inside
    // the JSON of a state does not match.
    EXPECT_NE(stdout_.find("\nfalse\n"), std::string::npos) << "stored off\n" << stdout_;
    std::vector<picojson::object> s = states();
    ASSERT_EQ(s.size(), 4u);
    // Looks for a call to `method` in state `i`; an empty `signature` accepts whatever signature
    // the call has.
    auto called = [&](size_t i, const std::string& method, const std::string& signature) {
        for (const picojson::value& c : s[i].at("calls").get<picojson::array>()) {
            const picojson::object& call = c.get<picojson::object>();
            if (call.at("method").get<std::string>() == method &&
                (signature.empty() || call.at("signature").get<std::string>() == signature))
                return true;
        }
        return false;
    };
    EXPECT_FALSE(called(1, "showLocalNotification", "")) << "notifications are off";
    EXPECT_TRUE(called(2, "showLocalNotification", "")) << "and on again";
    // `()V` is the JNI signature of a method that takes no arguments and returns nothing.
    EXPECT_TRUE(called(3, "presentRanking", "()V"));
}

// The two refusals need different saves. With `tutorial` at 4 the item button is missing, so the
// store is set by hand instead of through prepare(), which writes 5. After prepare() the button is
// there, and the second run fails only because of the tab number: tabs 0 to 4 exist, so 5 is the
// first one past the end.
TEST_F(ListScript, OpenListRefusesWhileTheItemButtonIsNotShown) {
    ASSERT_EQ(run("store set tutorial int 4\nquit\n"), 0) << stderr_;
    EXPECT_EQ(run(std::string(kStart) + "open list 0\nquit\n"), 1);
    EXPECT_NE(stderr_.find("the item button is not shown"), std::string::npos) << stderr_;
    prepare("");
    EXPECT_EQ(run(std::string(kStart) + "open list 5\nquit\n"), 1);
    EXPECT_NE(stderr_.find("no tab 5"), std::string::npos) << stderr_;
}

// In the first view cell n shows version n + 1, so `bg_guest02` is version 3, the last one
// reached, and `bg_guest03` is version 4. `button_1` switches the grid to the guests, where the
// cell number is the guest kind itself: 00 is unmet and 01 is met.
TEST_F(ListScript, TheGridShowsReachedVersionsAndMetGuestsWhiteAndTheRestBlack) {
    // Plot 0 at version 3 (level 200); guest kind 1 met.
    prepare("store set human_history__1 bool true\n", 200);
    // The path ends in a slash so that a cell name can be appended to it directly.
    const std::string line0 = "tree etc_menu/popup/tab_3/list/inner/*[0]/humanlist/";
    ASSERT_EQ(run(std::string(kStart) + "open list 3\n" + line0 + "bg_guest02\n" + line0 +
                  "bg_guest03\n"
                  "tapnode etc_menu/popup/tab_3/button_1\n"
                  "expect list.listMode [0,0,0,1]\n" +
                  line0 + "bg_guest00\n" + line0 +
                  "bg_guest01\n"
                  "tree etc_menu/popup/tab_3/collection_percent\n"
                  "quit\n"),
              0)
        << stderr_;
    // A black cell is still fully opaque: only its colour differs from that of a white one, so
    // both values are part of the text searched for. The search covers the whole output and does
    // not depend on the order of the lines.
    for (const char* line :
         {"bg_guest02 Sprite visible", "frame=\"attraction0_3_0.png\" opacity=255 color=#ffffff",
          "frame=\"attraction0_4_0.png\" opacity=255 color=#000000",
          "frame=\"human_000_04.png\" opacity=255 color=#000000",
          "frame=\"human_001_04.png\" opacity=255 color=#ffffff", "text=\"2%\""}) {
        EXPECT_NE(stdout_.find(line), std::string::npos) << line << "\n" << stdout_;
    }
}

// The finger moves only 8 units, from 560 to 568, and stays inside the same cell, so the movement
// alone must keep the touch from counting as a tap. The later tap lands where the drag began and
// opens the card, which shows that this point does react.
TEST_F(ListScript, ADragOverACellScrollsAndOpensNothingWhileATapOpensTheCard) {
    prepare("");
    // The grid's first cell is centred at (110, 573); the list spans y 176..636.
    ASSERT_EQ(run(std::string(kStart) + "open list 3\n"
                                        "touch down 110 560\n"
                                        "frames 1\n"
                                        "touch move 110 568\n"
                                        "frames 1\n"
                                        "touch up 110 568\n"
                                        "frames 120\n"
                                        "expect popups []\n"
                                        "state\n"
                                        "open list 3\n"
                                        "tap 110 560\n"
                                        "expect popups.0.class \"PopupHouse\"\n"
                                        "quit\n"),
              0)
        << stderr_;
    std::vector<picojson::object> s = states();
    ASSERT_EQ(s.size(), 1u);
    // Screen y grows upwards: a finger moving up carries the content with it and raises the scroll
    // value.
    EXPECT_GT(scrollOf(s[0], 3), 0) << "the drag scrolled the grid";
}

// The states are read by position: s[0] at the moment of release, s[1] to s[12] one frame apart,
// s[13] after 300 more frames, and s[14] to s[133] one frame apart after the second flick.
// Changing the number of frames or `state` commands means changing these indices too.
TEST_F(ListScript, AFlickKeepsTheGridMovingAfterReleaseAndItComesToRestWithinItsEnds) {
    prepare("");
    std::string script = std::string(kStart) +
                         "open list 3\n"
                         "touch down 320 250\n"
                         "frames 1\n";
    // The finger passes 280, 310, 340 and 370, with a frame after each step so that the movement
    // is spread over time instead of arriving as one jump.
    for (int i = 1; i <= 4; ++i)
        script += "touch move 320 " + std::to_string(250 + 30 * i) + "\nframes 1\n";
    // No frame runs between the release and `state`, so s[0] is the position from which the glide
    // is measured.
    script += "touch up 320 370\nstate\n";
    for (int i = 0; i < 12; ++i) script += "frames 1\nstate\n";
    // A flick the other way runs into the top of the grid.
    script +=
        "frames 300\nstate\n"
        "touch down 320 600\nframes 1\n";
    // This time the finger goes down in steps of 40, from 600 to 440, which drags the grid 160
    // units towards its top.
    for (int i = 1; i <= 4; ++i)
        script += "touch move 320 " + std::to_string(600 - 40 * i) + "\nframes 1\n";
    script += "touch up 320 440\n";
    for (int i = 0; i < 120; ++i) script += "frames 1\nstate\n";
    script += "quit\n";
    ASSERT_EQ(run(script), 0) << stderr_;
    std::vector<picojson::object> s = states();
    ASSERT_EQ(s.size(), 1u + 12u + 1u + 120u);
    // Still moving, the same way, for at least ten frames after the finger lifted.
    for (int i = 1; i <= 10; ++i) EXPECT_GT(scrollOf(s[i], 3), scrollOf(s[i - 1], 3)) << i;
    // Nine lines of 125 with eight gaps of 6 in a window of 460: 713 to scroll.
    const double end = 9 * 125 + 8 * 6 - 460;
    EXPECT_GT(scrollOf(s[13], 3), scrollOf(s[0], 3));
    EXPECT_LE(scrollOf(s[13], 3), end);
    // 160 is the length of the second drag. Starting from further down than that, only the glide
    // after the release can bring the grid to its top.
    EXPECT_GT(scrollOf(s[13], 3) - 160, 0) << "the second drag alone does not reach the top";
    // Starting at 0, the minimum drops below 0 only if some frame shows the grid past its top.
    double farthest = 0;
    for (size_t i = 14; i < s.size(); ++i) farthest = std::min(farthest, scrollOf(s[i], 3));
    EXPECT_LT(farthest, 0) << "the glide ran past the top a little";
    EXPECT_EQ(scrollOf(s.back(), 3), 0) << "and rests on it";
    // `rowSliding` is about a bought row leaving the list, so a glide of the grid must not set it.
    EXPECT_FALSE(listOf(s.back()).at("rowSliding").get<bool>());
}

// One wheel step moves the list by 60 units, and a negative step moves it down: -2 gives 120, then
// +1 brings it back to 60. The last turn, at y 900, lies above the grid's window, which ends at
// 636, so the value stays at 60.
TEST_F(ListScript, TheMouseWheelScrollsTheListUnderThePointer) {
    prepare("");
    ASSERT_EQ(run(std::string(kStart) + "open list 3\n"
                                        "wheel 320 400 -2\n"
                                        "state\n"
                                        "wheel 320 400 1\n"
                                        "state\n"
                                        "wheel 320 900 -1\n"  // over the tabs, not the grid
                                        "state\n"
                                        "quit\n"),
              0)
        << stderr_;
    std::vector<picojson::object> s = states();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(scrollOf(s[0], 3), 120);
    EXPECT_EQ(scrollOf(s[1], 3), 60);
    EXPECT_EQ(scrollOf(s[2], 3), 60);
}

}  // namespace
