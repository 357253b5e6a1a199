// The terms panel of the real first scene: the stored answers of each way through it, the message
// box texts, the start button's cover and the policy links.
#include <ctime>
#include <string>

#include "app/AppMain.h"
#include "app/Localization.h"
#include "app/NembraTerms.h"
#include "app/PublicMethod.h"
#include "engine/Format.h"
#include "tests/app/FrameBFixture.h"

namespace {

using namespace BattleGame;

// Every test starts from a completed offline start-up with the panel switched on by hand, as no
// platform is there to ask for it. Completions of the panel are collected in a vector, which shows
// both how often it finished and with which night push answer.
class FrameBTermsTest : public frameb::FrameBTest {
protected:
    void SetUp() override {
        FrameBTest::SetUp();
        StartGame();
        for (int i = 0; i < 120 && !IsGameStarted(); ++i) Step();
        ASSERT_TRUE(IsGameStarted());
        terms = AppMain::Instance()->nembraTerms.get();
        ASSERT_NE(terms, nullptr);
        EXPECT_FALSE(terms->gameObject()->activeSelf());  // hidden until the platform asks
        terms->onTermComplete.AddListener([this](bool nightPush) { completions.push_back(nightPush); });
        PublicMethod::SetActive(terms->gameObject(), true);
        Step();
    }
    bool PopupShown() const { return terms->popupRoot->activeSelf(); }
    bool StartCovered() const { return terms->disabledStartButton->activeSelf(); }
    // The default of -1 separates a key that was never stored from a stored 0, which is a real
    // answer for night push.
    static int Pref(std::string_view key) { return engine::Prefs::GetInt(std::string(key), -1); }
    // Uses the local date, as the panel's text is expected to. The result is ten characters long
    // and fits the buffer with its terminator.
    static std::string Today() {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char buf[16];
        std::strftime(buf, sizeof buf, "%Y.%m.%d", &local);
        return buf;
    }

    NembraTerms* terms = nullptr;
    std::vector<bool> completions;
};

TEST_F(FrameBTermsTest, ServiceToggleShowsDatedTextsAndStartStaysCoveredUntilBothAreOn) {
    EXPECT_TRUE(StartCovered());
    terms->serviceTermToggle->SetIsOn(true);
    ASSERT_TRUE(PopupShown());
    const std::string agree = engine::Format(Localization::GetText("Contact_Popup_AdAgree"),
                                             Localization::GetText("Contact_Popup_GameTitle"), Today());
    EXPECT_EQ(terms->popupText->text, agree);
    // The expected text above is built from the same template, so it would match even if the
    // template had no place for the date. This line makes sure that the date is really in it.
    EXPECT_NE(agree.find(Today()), std::string::npos);
    terms->popupButton->Click();
    EXPECT_FALSE(PopupShown());
    // One of the two required toggles is not enough: the cover stays and the button cannot be used
    // until the privacy toggle is on too.
    EXPECT_TRUE(StartCovered());
    EXPECT_FALSE(terms->startButton->interactable);

    terms->privateTermToggle->SetIsOn(true);
    EXPECT_FALSE(StartCovered());
    EXPECT_TRUE(terms->startButton->interactable);

    // Switching the toggle off again gives the other message and brings the cover back, although
    // the privacy toggle is still on.
    terms->serviceTermToggle->SetIsOn(false);
    EXPECT_EQ(terms->popupText->text,
              engine::Format(Localization::GetText("Contact_Popup_AdDisAgree"),
                             Localization::GetText("Contact_Popup_GameTitle"), Today()));
    EXPECT_TRUE(StartCovered());
}

TEST_F(FrameBTermsTest, StoredAnswersOfEachWayThrough) {
    // The stored night value is a refusal, so it is the inverse of the toggle: night on stores 0,
    // night off stores 1. A value of -1 means that the key must not exist at all.
    struct Case {
        const char* name;
        bool service, privacy, night;
        bool viaAcceptAll;
        int expectRead;        // -1: nothing stored
        int expectNightRefused;
        bool expectPanelOpen;
    } cases[] = {
        {"start with night push off", true, true, false, false, 1, 1, false},
        {"start with night push on", true, true, true, false, 1, 0, false},
        {"accept-all with nothing on", false, false, false, true, 1, 0, false},
        {"start without the privacy policy", true, false, true, false, -1, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Prefs::DeleteAll();
        completions.clear();
        PublicMethod::SetActive(terms->gameObject(), true);
        // The toggles are cleared without notifying, so their listeners do not open a message box
        // or change state left from the previous case. UpdateInfo then brings the panel in line
        // with the cleared toggles.
        for (auto* t : {terms->serviceTermToggle.get(), terms->privateTermToggle.get(), terms->nightTermToggle.get()})
            t->SetIsOnWithoutNotify(false);
        terms->UpdateInfo();
        if (c.service) terms->serviceTermToggle->SetIsOn(true);
        if (c.privacy) terms->privateTermToggle->SetIsOn(true);
        if (c.night) terms->nightTermToggle->SetIsOn(true);
        // Accept-all switches the night toggle on as well, so this case ends with a refusal of 0
        // although no toggle was on before. The answers are stored only when the message box is
        // confirmed.
        if (c.viaAcceptAll) {
            terms->allAgreeStartButton->Click();
            EXPECT_TRUE(terms->nightTermToggle->isOn());
            ASSERT_TRUE(PopupShown());
            EXPECT_EQ(Pref(NembraTerms::kIsReadKey), -1);  // nothing before the box's OK
            terms->popupButton->Click();
        } else {
            terms->startButton->Click();
            if (c.expectRead < 0) terms->CompleteTerm();  // refused when called directly too
        }
        EXPECT_EQ(Pref(NembraTerms::kIsReadKey), c.expectRead);
        EXPECT_EQ(Pref(NembraTerms::kDisableNightPushKey), c.expectNightRefused);
        EXPECT_EQ(terms->gameObject()->activeSelf(), c.expectPanelOpen);
        if (c.expectRead == 1) {
            // One completion is expected, and its value is the consent, not the refusal: a stored
            // refusal of 0 arrives as true.
            EXPECT_EQ(completions, std::vector<bool>{c.expectNightRefused == 0});
            EXPECT_TRUE(NembraTerms::IsRead());
            EXPECT_EQ(NembraTerms::IsDisabledNightPush(), c.expectNightRefused == 1);
        } else {
            EXPECT_TRUE(completions.empty());
            EXPECT_FALSE(NembraTerms::IsRead());
        }
    }
}

// The start-up ran without a platform, so both links are still empty and the first two clicks must
// open nothing. Once the links are set, the same buttons open one address each, in the order of
// the clicks.
TEST_F(FrameBTermsTest, LinksOpenTheirAddressAndAnEmptyLinkOpensNothing) {
    terms->serviceLinkButton->Click();
    terms->privateLinkButton->Click();
    EXPECT_TRUE(openedUrls.empty());
    terms->serviceLinkUrl = "https://example.com/terms";
    terms->privateLinkUrl = "https://example.com/privacy";
    terms->serviceLinkButton->Click();
    terms->privateLinkButton->Click();
    EXPECT_EQ(openedUrls, (std::vector<std::string>{"https://example.com/terms", "https://example.com/privacy"}));
}

}  // namespace
