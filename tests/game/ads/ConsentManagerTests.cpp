// The consent flow: refresh, load, show while required, reload after each dismissal, stop
// at the first error; and the consent state the mediation SDK is told.

#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "game/ads/ConsentManager.h"

namespace dp::game::test {
namespace {

class ConsentTest : public AdsTest {
protected:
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
        World caseWorld;
        auto sdk = std::make_shared<sdk::ScriptedConsentSdk>();
        caseWorld.Provide<sdk::ConsentSdk>(sdk);
        sdk->SetStatus(c.status);
        sdk->SetFormAvailable(c.formAvailable);
        caseWorld.CreateObject("ConsentManager").AddComponent<ConsentManager>();
        caseWorld.RunFrame(0.1f);
        ASSERT_TRUE(sdk->CompleteUpdate()) << c.name;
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
        consent->CompleteShow();
        consent->CompleteLoad();
        EXPECT_EQ(consent->ShowCount(), round);
    }
    // The player answers: a fresh form is loaded but not shown.
    consent->CompleteShow(sdk::ConsentStatus::Obtained);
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
    EXPECT_EQ(consent->LoadRequestCount(), 0);
    InitializeMediation();
    EXPECT_TRUE(Max().InitSucceded) << "ads do not wait for consent";

    World loadWorld;
    auto failing = std::make_shared<sdk::ScriptedConsentSdk>();
    loadWorld.Provide<sdk::ConsentSdk>(failing);
    failing->SetStatus(sdk::ConsentStatus::Required);
    failing->SetFormAvailable(true);
    loadWorld.CreateObject("ConsentManager").AddComponent<ConsentManager>();
    loadWorld.RunFrame(0.1f);
    failing->CompleteUpdate();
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

    consent->CompleteShow(sdk::ConsentStatus::Obtained);
    EXPECT_EQ(ConsentFlags(), (std::vector<std::string>{"false", "true"}));
    EXPECT_TRUE(mediation->HasUserConsent());
    consent->CompleteLoad();
    EXPECT_EQ(ConsentFlags().size(), 2u) << "told only when it changes";
}

TEST_F(ConsentTest, ConsentCountsAsGivenOnlyWhenObtainedOrNotRequired) {
    const struct {
        sdk::ConsentStatus status;
        bool given;
    } cases[] = {{sdk::ConsentStatus::Unknown, false},
                 {sdk::ConsentStatus::NotRequired, true},
                 {sdk::ConsentStatus::Required, false},
                 {sdk::ConsentStatus::Obtained, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(ConsentManager::IsConsentGiven(c.status), c.given) << sdk::ConsentStatusName(c.status);
        consent->SetStatus(c.status);
        EXPECT_EQ(ConsentManager::ConsentGivenNow(world), c.given);
    }
    World bare;
    EXPECT_FALSE(ConsentManager::ConsentGivenNow(bare)) << "no consent service: no consent";
}

}  // namespace
}  // namespace dp::game::test
