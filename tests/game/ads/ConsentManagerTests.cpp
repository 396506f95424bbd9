// The consent flow: refresh, load, show while required, reload after each dismissal, stop
// at the first error; and the consent state the mediation SDK is told.

#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "game/ads/ConsentManager.h"
#include "sdk/consent/LocalConsentSdk.h"

namespace dp::game::test {
namespace {

// Steps the consent flow through its scripted completions and reads back what the mediation SDK
// was told. ConsentTest builds the package with the flow switched on and lists the recorded
// SetHasUserConsent calls, so a test sees the values as well as how often they were sent. A test
// sets status and form availability first, then releases the update, the load and the show in that
// order. Cases that need a manager of their own run in separate worlds. LocalConsentTest replaces
// the scripted service with the one that keeps its answer in a file.
class ConsentTest : public AdsTest {
protected:
    // Building the package runs one frame, and the manager sends its single update request by the
    // end of it. Set the status and form availability on the scripted service before calling this.
    // The ASSERT guards the [0] reads and, when it fails, leaves just this helper.
    void StartFlow() {
        BuildPackage({true, false});  // with the consent flow
        ASSERT_EQ(consent->UpdateRequests().size(), 1u);
        EXPECT_FALSE(consent->UpdateRequests()[0].tagForUnderAgeOfConsent);
        EXPECT_FALSE(consent->UpdateRequests()[0].debugSettings.has_value());
    }
    std::vector<std::string> ConsentFlags() const {
        std::vector<std::string> flags;
        for (const auto& call : mediation->CallsOf("SetHasUserConsent")) flags.push_back(call.detail);
        return flags;
    }
};

TEST_F(ConsentTest, FlowPathsByStatusAndFormAvailability) {
    // A form is loaded whenever one is available, whatever the status, but shown only while the
    // status is Required. An Obtained status with a form therefore gives 1 load and 0 shows.
    const struct {
        const char* name;
        sdk::ConsentStatus status;
        bool formAvailable;
        int loads;
        int shows;
    } cases[] = {
        {"no form", sdk::ConsentStatus::Required, false, 0, 0},
        {"already obtained", sdk::ConsentStatus::Obtained, true, 1, 0},
        {"not required", sdk::ConsentStatus::NotRequired, true, 1, 0},
        {"required", sdk::ConsentStatus::Required, true, 1, 1},
    };
    for (const auto& c : cases) {
        // Each row gets its own world and manager, because a flow that has run its course cannot
        // serve the next row.
        World caseWorld;
        auto sdk = std::make_shared<sdk::ScriptedConsentSdk>();
        caseWorld.Provide<sdk::ConsentSdk>(sdk);
        sdk->SetStatus(c.status);
        sdk->SetFormAvailable(c.formAvailable);
        caseWorld.CreateObject("ConsentManager").AddComponent<ConsentManager>();
        caseWorld.RunFrame(0.1f);
        ASSERT_TRUE(sdk->CompleteUpdate()) << c.name;
        // The result is not checked: in the "no form" row no load was requested, so there is
        // nothing to complete.
        sdk->CompleteLoad();
        EXPECT_EQ(sdk->LoadRequestCount(), c.loads) << c.name;
        EXPECT_EQ(sdk->ShowCount(), c.shows) << c.name;
    }
}

TEST_F(ConsentTest, AnAnswerEndsTheFlowAndARefusalToAnswerShowsTheFormAgain) {
    consent->SetStatus(sdk::ConsentStatus::Required);
    consent->SetFormAvailable(true);
    StartFlow();
    consent->CompleteUpdate();
    consent->CompleteLoad();
    ASSERT_EQ(consent->ShowCount(), 1);
    // Dismissed twice without an answer: shown again each time.
    for (int round = 2; round <= 3; ++round) {
        // Without an argument the dismissal leaves the status at Required, so the load that
        // follows ends in another show. The first show was counted above, which is why the rounds
        // start at 2.
        consent->CompleteShow();
        consent->CompleteLoad();
        EXPECT_EQ(consent->ShowCount(), round);
    }
    // The player answers: a fresh form is loaded but not shown.
    consent->CompleteShow(sdk::ConsentStatus::Obtained);
    // One load at the start, two after the unanswered dismissals and one after the answer make
    // four.
    EXPECT_EQ(consent->LoadRequestCount(), 4);
    consent->CompleteLoad();
    EXPECT_EQ(consent->ShowCount(), 3);
    EXPECT_NE(world.FindObjectOfType<ConsentManager>()->ConsentForm(), nullptr) << "the form is kept unshown";
}

TEST_F(ConsentTest, EachErrorIsOneLineAndEndsTheFlowWhileAdsStillStart) {
    consent->SetStatus(sdk::ConsentStatus::Required);
    consent->SetFormAvailable(true);
    StartFlow();
    consent->CompleteUpdate(sdk::ConsentError{2, "offline"});
    EXPECT_EQ(log.Texts(LogChannel::Error).size(), 1u);
    // A form is available and required here, so it is the update error alone that keeps the load
    // from being requested.
    EXPECT_EQ(consent->LoadRequestCount(), 0);
    InitializeMediation();
    EXPECT_TRUE(Max().InitSucceded) << "ads do not wait for consent";

    // The first flow ended at its update error, so the load error needs a second world with a
    // fresh manager.
    World loadWorld;
    auto failing = std::make_shared<sdk::ScriptedConsentSdk>();
    loadWorld.Provide<sdk::ConsentSdk>(failing);
    failing->SetStatus(sdk::ConsentStatus::Required);
    failing->SetFormAvailable(true);
    loadWorld.CreateObject("ConsentManager").AddComponent<ConsentManager>();
    loadWorld.RunFrame(0.1f);
    failing->CompleteUpdate();
    // The log capture spans both worlds. Clearing it drops the line of the update error, so the
    // count below covers the load error alone.
    log.Clear();
    failing->FailLoad(sdk::ConsentError{3, "no form"});
    EXPECT_EQ(log.Texts(LogChannel::Error).size(), 1u);
    EXPECT_EQ(failing->ShowCount(), 0);
}

TEST_F(ConsentTest, MediationIsToldTheConsentTheFlowHasAndAgainWhenItChanges) {
    consent->SetStatus(sdk::ConsentStatus::Required);
    consent->SetFormAvailable(true);
    StartFlow();
    consent->CompleteUpdate();
    consent->CompleteLoad();
    InitializeMediation();  // the form is still up
    EXPECT_EQ(ConsentFlags(), std::vector<std::string>{"false"});
    EXPECT_FALSE(mediation->HasUserConsent());

    // The answer reaches mediation at once, with no frame run in between.
    consent->CompleteShowWithAnswer(sdk::ConsentChoice::Accepted);
    EXPECT_EQ(ConsentFlags(), (std::vector<std::string>{"false", "true"}));
    EXPECT_TRUE(mediation->HasUserConsent());
    consent->CompleteLoad();
    EXPECT_EQ(ConsentFlags().size(), 2u) << "told only when it changes";
}

TEST_F(ConsentTest, ConsentCountsAsGivenOnlyWhenAcceptedOrNotRequired) {
    using sdk::ConsentChoice;
    using sdk::ConsentStatus;
    // Obtained says that the player has answered, not what the answer was, so the choice decides:
    // Obtained with Declined, or with no choice recorded, is not consent. NotRequired counts as
    // given without a choice.
    const struct {
        ConsentStatus status;
        std::optional<ConsentChoice> choice;
        bool given;
    } cases[] = {{ConsentStatus::Unknown, std::nullopt, false},
                 {ConsentStatus::NotRequired, std::nullopt, true},
                 {ConsentStatus::Required, std::nullopt, false},
                 {ConsentStatus::Obtained, ConsentChoice::Accepted, true},
                 {ConsentStatus::Obtained, ConsentChoice::Declined, false},
                 {ConsentStatus::Obtained, std::nullopt, false}};
    for (const auto& c : cases) {
        const std::string name = std::string(sdk::ConsentStatusName(c.status)) + " / " +
                                 (c.choice ? (*c.choice == ConsentChoice::Accepted ? "accepted" : "declined") : "none");
        EXPECT_EQ(ConsentManager::IsConsentGiven(c.status, c.choice), c.given) << name;
        consent->SetStatus(c.status);
        consent->SetChoice(c.choice);
        // The same rule is read through the service registered in the world. No manager has been
        // created in this test, so the answer cannot depend on a running flow.
        EXPECT_EQ(ConsentManager::ConsentGivenNow(world), c.given) << name;
    }
    World bare;
    EXPECT_FALSE(ConsentManager::ConsentGivenNow(bare)) << "no consent service: no consent";
}

TEST_F(ConsentTest, AFailedUpdateWithholdsConsentEvenWithAnAcceptanceOnFile) {
    // On its own this pair counts as consent, so the false expected below comes from the failed
    // update.
    consent->SetStatus(sdk::ConsentStatus::Obtained);
    consent->SetChoice(sdk::ConsentChoice::Accepted);
    StartFlow();
    consent->CompleteUpdate(sdk::ConsentError{2, "offline"});
    InitializeMediation();
    EXPECT_EQ(ConsentFlags(), std::vector<std::string>{"false"});
    EXPECT_TRUE(Max().InitSucceded);
}

// The local consent service end to end: the player declines on the real form, and the
// mediation SDK never hears consent, in this run or the next one that reads the answer.
class LocalConsentTest : public ConsentTest {
protected:
    void ProvideServices() override {
        // The base registers the scripted services first; the local one is then provided for the
        // same interface and takes the place of the scripted consent service.
        ConsentTest::ProvideServices();
        sdk::LocalConsentSettings settings;
        settings.dataDirectory = dir.Path();
        settings.region = "EEA";
        local = std::make_shared<sdk::LocalConsentSdk>(settings, world.MainThread().MakeDispatcher());
        world.Provide<sdk::ConsentSdk>(local);
    }
    // Built together with the fixture, so the path exists by the time SetUp calls ProvideServices.
    TempDir dir;
    std::shared_ptr<sdk::LocalConsentSdk> local;
};

TEST_F(LocalConsentTest, ADeclineReachesMediationAsWithheld) {
    BuildPackage({true, false});
    // The local service answers through the main-thread dispatcher, so the flow needs frames to
    // pass before its form is up.
    Frames(3);
    ASSERT_TRUE(local->VisibleForm().has_value());
    InitializeMediation();  // before any answer
    EXPECT_EQ(ConsentFlags(), std::vector<std::string>{"false"});
    ASSERT_TRUE(local->Decline());
    Frames(3);
    EXPECT_FALSE(local->VisibleForm().has_value());
    EXPECT_EQ(local->GetConsentStatus(), sdk::ConsentStatus::Obtained);
    EXPECT_EQ(local->GetConsentChoice(), sdk::ConsentChoice::Declined);
    // Mediation was already told false before the answer. The decline leaves the value as it was,
    // so no second call is made.
    EXPECT_EQ(ConsentFlags(), std::vector<std::string>{"false"});
    EXPECT_FALSE(mediation->HasUserConsent());
}

TEST_F(LocalConsentTest, AnAnswerOnFileIsPassedOnAsItWasGiven) {
    // Files as the game has always written them.
    const struct {
        const char* text;
        bool given;
    } cases[] = {{"{\n  \"choice\": \"accepted\",\n  \"version\": 1\n}\n", true},
                 {"{\n  \"choice\": \"declined\",\n  \"version\": 1\n}\n", false}};
    for (const auto& c : cases) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the service is created. Opening it again truncates the previous row's
        // text.
        std::ofstream(dir.Path() / "consent.json") << c.text;
        World run;
        sdk::LocalConsentSettings settings;
        settings.dataDirectory = dir.Path();
        settings.region = "EEA";
        auto sdk = std::make_shared<sdk::LocalConsentSdk>(settings, run.MainThread().MakeDispatcher());
        run.Provide<sdk::ConsentSdk>(sdk);
        // Read before a manager exists: the service takes the stored answer from the file by
        // itself. The second check, after the flow has run, shows that the flow leaves it
        // unchanged.
        EXPECT_EQ(ConsentManager::ConsentGivenNow(run), c.given) << c.text;
        run.CreateObject("ConsentManager").AddComponent<ConsentManager>();
        for (int i = 0; i < 3; ++i) run.RunFrame(0.1f);
        EXPECT_FALSE(sdk->VisibleForm().has_value()) << "not asked again";
        EXPECT_EQ(ConsentManager::ConsentGivenNow(run), c.given) << c.text;
    }
}

}  // namespace
}  // namespace dp::game::test
