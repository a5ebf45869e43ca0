// The notices that stop play, as the player meets them: each is answered by
// its own button only (the back key leaves it alone), so that button must
// work whatever the tutorial is pointing at.

#include <functional>

#include "flow/ControllerFixture.h"
#include "flow/overlays/NetworkPopups.h"

namespace {

using TransitionManager::currentMenu;

// The tutorial points at one button of the HUD; a notice that stops play
// opens in front. Its button still answers, the native layer hears it, and
// the tutorial is not told of a tap that was never its step's.
TEST_F(ControllerTest, NoticesThatStopPlayAnswerTheirButtonUnderATutorialBlock) {
    struct Case {
        const char* notice;  // the popup's tag
        std::function<void()> open;
        const char* answer;  // what its button tells the native layer
        double wait = 0;     // seconds before its button takes a tap
        bool stays = false;  // it outlasts its own confirm
    };
    const auto error = [](int type) {
        return eng::Message(eng::MsgType::RequestError).set("type", type);
    };
    const Case cases[] = {
        {"GenericPopupNETWORK_RETRY", [] { eng::RunIndyCoroutine(NetworkTimeout::run()); },
         "retryConnection"},
        {"GenericPopupNETWORK_RETRY", [] { eng::RunIndyCoroutine(NetworkError::run()); },
         "retryConnection", 10.5},
        {"GenericPopupNEW_DAY_POPUP", [&] { post(error(game::MsgRequestError_NEW_DAY)); },
         "requestInit"},
        {"GenericPopupDLC_ERROR_POPUP",
         [&] {
             state().flow.highestMissionId = 4;
             post(eng::Message(eng::MsgType::DlcUpdateStatus).set("progress", 0));
             post(eng::Message(eng::MsgType::DlcUpdateError));
         },
         "requestDLC"},
        {"GenericPopup_REQ_ERR_1",
         [&] { post(error(game::MsgRequestError_BANNED).set("reason", "Cheating")); },
         "retryConnection"},
        {"GenericPopupDLC_POPUP",
         [&] {
             state().set("highest-mission", "6");
             state().set("dlc-due", "on");
             go("GOTOMENU", "News");
         },
         "resetGame"},
        {"GenericPopupCORRUPT_DATA", [&] { go("POPUP", "corrupt_data"); },
         "sendMenuCommand TRANSITION from_start_to_intro"},
        {"GenericPopupCLIENT_VERSION_ERROR", [&] { go("POPUP", "client_version_error"); },
         "updateClient", 0, true},
        {"GenericPopupDB_DATA_UPDATE", [&] { go("POPUP", "update_db_data"); }, "updateDBData"},
        {"GenericPopupDLC_WARNING_POPUP", [&] { go("POPUP", "dlc_warning"); }, "continueDLC"},
        {"GenericPopupDLC_ERROR_POPUP",
         [&] {
             state().set("highest-mission", "6");
             go("DLC_DISKSPACE_ERROR", "No room");
         },
         "requestDLC"},
    };
    for (const auto& c : cases) {
        SetUp();
        at("Menu");
        state().set("tutorial-block", "HUD_ARMORY_BUTTON");
        c.open();
        settle();
        advance(c.wait);
        ASSERT_TRUE(exists(c.notice)) << c.notice;
        ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM")) << c.notice;
        settle();
        EXPECT_TRUE(called(c.answer)) << c.notice;
        EXPECT_FALSE(called("tutorialButtonExceptionClicked GENERIC_POPUP_CONFIRM")) << c.notice;
        if (!c.stays) {
            EXPECT_FALSE(exists(c.notice)) << c.notice;
        }
        TearDown();
    }
}

// The exemption belongs to those notices alone: a question of the game's
// own under the same block keeps its buttons blocked, as the tutorial wants.
TEST_F(ControllerTest, OtherPopupsStayBlockedByTheTutorial) {
    at("Menu");
    state().set("tutorial-block", "HUD_ARMORY_BUTTON");
    go("POPUP", "premium_popup");
    ASSERT_TRUE(exists("GenericPopupPREMIUM_POP_UP"));
    ASSERT_TRUE(tap("GENERIC_POPUP_CONFIRM"));
    settle();
    EXPECT_TRUE(exists("GenericPopupPREMIUM_POP_UP"));
    EXPECT_EQ(currentMenu(), "Menu");
}

}  // namespace
