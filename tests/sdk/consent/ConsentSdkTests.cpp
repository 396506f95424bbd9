// The local consent service (regions, the form the game draws, the answer kept across
// runs) and the scripted one tests complete step by step.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "sdk/consent/LocalConsentSdk.h"
#include "sdk/consent/ScriptedConsentSdk.h"

namespace dp::sdk {
namespace {

namespace fs = std::filesystem;

using TempDir = ::dp::test::TempDir;

// The game's use of the service at start: update; if a form is available load it; show it
// while consent is required; after each dismissal load a fresh one.
struct ConsentFlow {
    explicit ConsentFlow(ConsentSdk& sdkIn) : sdk(sdkIn) {}

    // The callbacks capture this, so the flow must stay at the same address while completions are
    // pending.
    ConsentSdk& sdk;
    std::vector<std::string> errors;
    // Counted just before Show, so a form still on screen is included.
    int shows = 0;

    void Start() {
        sdk.RequestConsentInfoUpdate({}, [this](std::optional<ConsentError> error) {
            // push_back returns void, so this records the error and leaves the callback in one
            // statement.
            if (error) return errors.push_back(DescribeConsentError(*error));
            // When no form is available the flow ends here, without an error.
            if (sdk.IsConsentFormAvailable()) Load();
        });
    }
    void Load() {
        sdk.LoadConsentForm([this](std::shared_ptr<ConsentForm> form, std::optional<ConsentError> error) {
            if (error) return errors.push_back(DescribeConsentError(*error));
            // The status is read after the form has loaded, not when it was requested. That lets
            // the load which follows an answer end the loop: the status is then Obtained and the
            // new form is dropped.
            if (sdk.GetConsentStatus() != ConsentStatus::Required) return;
            ++shows;
            form->Show([this](std::optional<ConsentError> showError) {
                if (showError) return errors.push_back(DescribeConsentError(*showError));
                // A form can be shown once, so asking again needs a new one. If the user closed
                // the form without answering, the status is still Required and the new form
                // appears.
                Load();
            });
        });
    }
};

// Two services built with the same directory share the stored answer, which is how the tests
// imitate a restart.
LocalConsentSettings Settings(const fs::path& dir, const std::string& region) {
    LocalConsentSettings settings;
    settings.dataDirectory = dir;
    settings.region = region;
    return settings;
}

TEST(LocalConsentSdk, AnswerIsKeptSoTheNextRunDoesNotAsk) {
    TempDir dir;
    {
        LocalConsentSdk sdk(Settings(dir.Path(), "EEA"));
        EXPECT_EQ(sdk.GetConsentStatus(), ConsentStatus::Unknown);
        ConsentFlow flow{sdk};
        flow.Start();
        // The first Update delivers the consent info, whose callback requests a form; the second
        // delivers that form, and the flow shows it.
        sdk.Update();
        sdk.Update();
        ASSERT_TRUE(sdk.VisibleForm().has_value());
        EXPECT_FALSE(sdk.VisibleForm()->title.empty());
        EXPECT_EQ(sdk.GetConsentStatus(), ConsentStatus::Required);
        EXPECT_FALSE(sdk.CanRequestAds());
        EXPECT_TRUE(sdk.Decline());
        sdk.Update();  // the dismissal completes; the flow loads a new form
        sdk.Update();  // which finds consent obtained and is not shown
        EXPECT_FALSE(sdk.VisibleForm().has_value());
        EXPECT_EQ(flow.shows, 1);
        EXPECT_TRUE(flow.errors.empty());
        EXPECT_EQ(sdk.GetConsentStatus(), ConsentStatus::Obtained);
        EXPECT_EQ(sdk.GetConsentChoice(), ConsentChoice::Declined) << "the answer, not only that there is one";
        // Declining also unlocks ad requests: what counts is that the question was answered, not
        // how.
        EXPECT_TRUE(sdk.CanRequestAds());
    }
    // The first service has gone out of scope, so this one can know the answer just from the
    // directory.
    LocalConsentSdk second(Settings(dir.Path(), "EEA"));
    EXPECT_EQ(second.GetConsentStatus(), ConsentStatus::Obtained) << "known before any update";
    EXPECT_EQ(second.StoredChoice(), ConsentChoice::Declined);
    EXPECT_EQ(second.GetConsentChoice(), ConsentChoice::Declined);
    ConsentFlow flow{second};
    flow.Start();
    // Two rounds were enough to bring up the form in the first run, so three would reveal one
    // shown by mistake.
    for (int i = 0; i < 3; ++i) second.Update();
    EXPECT_EQ(flow.shows, 0);
    EXPECT_FALSE(second.VisibleForm().has_value());
    EXPECT_TRUE(second.StorageProblem().empty());
}

TEST(LocalConsentSdk, RegionAndDebugGeographyDecideWhetherConsentIsRequired) {
    // The rows cover region matching regardless of case, and a debug geography that overrides the
    // region in both directions: it makes "other" require consent and frees "EEA" from it.
    const struct {
        const char* region;
        DebugGeography debug;
        ConsentStatus status;
        bool formAvailable;
    } cases[] = {
        {"EEA", DebugGeography::Disabled, ConsentStatus::Required, true},
        {"eea", DebugGeography::Disabled, ConsentStatus::Required, true},
        {"other", DebugGeography::Disabled, ConsentStatus::NotRequired, false},
        {"other", DebugGeography::Eea, ConsentStatus::Required, true},
        {"EEA", DebugGeography::NotEea, ConsentStatus::NotRequired, false},
    };
    for (const auto& c : cases) {
        // A new directory for each row keeps the cases independent of one another.
        TempDir dir;
        LocalConsentSdk sdk(Settings(dir.Path(), c.region));
        ConsentRequestParameters parameters;
        parameters.debugSettings = ConsentDebugSettings{c.debug, {}};
        // Starts out holding an error, so a callback that is not called fails the check below;
        // success overwrites it with an empty value.
        std::optional<ConsentError> result{ConsentError{-1, "not called"}};
        sdk.RequestConsentInfoUpdate(parameters, [&](std::optional<ConsentError> error) { result = error; });
        sdk.Update();
        EXPECT_FALSE(result.has_value()) << c.region;
        EXPECT_EQ(sdk.GetConsentStatus(), c.status) << c.region << " debug " << static_cast<int>(c.debug);
        EXPECT_EQ(sdk.IsConsentFormAvailable(), c.formAvailable) << c.region;
        // Nobody has answered yet, so ads are allowed just where consent is not required.
        EXPECT_EQ(sdk.CanRequestAds(), c.status == ConsentStatus::NotRequired);
    }
}

TEST(LocalConsentSdk, FailuresAreReportedThroughCompletions) {
    TempDir dir;
    auto offline = Settings(dir.Path(), "EEA");
    offline.offline = true;
    LocalConsentSdk sdk(offline);
    ConsentFlow flow{sdk};
    flow.Start();
    EXPECT_TRUE(flow.errors.empty()) << "completions never run inside the request";
    sdk.Update();
    ASSERT_EQ(flow.errors.size(), 1u);
    EXPECT_NE(flow.errors[0].find(std::to_string(LocalConsentSdk::kErrorOffline)), std::string::npos);
    // A failed update leaves the status as it was instead of guessing from the region.
    EXPECT_EQ(sdk.GetConsentStatus(), ConsentStatus::Unknown);

    // Loading a form without a successful update, or where none exists, fails.
    std::vector<int> codes;
    // Success is recorded as 0, so a load that wrongly succeeds shows up in the list of codes.
    auto record = [&](std::shared_ptr<ConsentForm> form, std::optional<ConsentError> error) {
        EXPECT_EQ(form, nullptr);
        codes.push_back(error ? error->code : 0);
    };
    // This service's update failed offline, so the load is refused as not updated.
    sdk.LoadConsentForm(record);
    LocalConsentSdk outside(Settings(dir.Path(), "other"));
    // The completion may be left empty. The load is requested before any Update call, yet its
    // error must be that no form exists, so the earlier request has to take effect first.
    outside.RequestConsentInfoUpdate({}, {});
    outside.LoadConsentForm(record);
    // Completions run inside Update, so the order of these two calls decides the order of the
    // codes.
    sdk.Update();
    outside.Update();
    EXPECT_EQ(codes, (std::vector<int>{LocalConsentSdk::kErrorNotUpdated, LocalConsentSdk::kErrorNoForm}));
}

TEST(LocalConsentSdk, DismissWithoutAnAnswerAsksAgainAndFormsAreSingleUse) {
    TempDir dir;
    LocalConsentSdk sdk(Settings(dir.Path(), "EEA"));
    ConsentFlow flow{sdk};
    flow.Start();
    sdk.Update();
    sdk.Update();
    // In each round the first Update completes the dismissal, which makes the flow request another
    // form, and the second delivers and shows it. One initial show plus three rounds gives the
    // four expected below.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(sdk.VisibleForm().has_value()) << round;
        EXPECT_TRUE(sdk.Dismiss());
        sdk.Update();
        sdk.Update();
    }
    EXPECT_EQ(flow.shows, 4);
    EXPECT_EQ(sdk.GetConsentStatus(), ConsentStatus::Required);
    // Closing the form without an answer must not leave a stored choice behind.
    EXPECT_FALSE(fs::exists(dir.Path() / "consent.json"));
    EXPECT_TRUE(sdk.Accept());
    EXPECT_FALSE(sdk.Accept()) << "no form left to answer";

    std::shared_ptr<ConsentForm> form;
    // Loads a form outside the flow, so that the test itself can show the same one twice. The
    // flow's own reload after Accept is dropped because consent is now obtained.
    sdk.LoadConsentForm([&](std::shared_ptr<ConsentForm> f, std::optional<ConsentError>) { form = f; });
    sdk.Update();
    ASSERT_NE(form, nullptr);
    std::vector<int> results;
    form->Show([&](std::optional<ConsentError> e) { results.push_back(e ? e->code : 0); });
    form->Show([&](std::optional<ConsentError> e) { results.push_back(e ? e->code : 0); });
    sdk.Update();
    // The second Show fails at the next Update, while the first is still waiting for its form to
    // be closed; its 0 arrives after Dismiss.
    EXPECT_EQ(results, std::vector<int>{ConsentForm::kErrorAlreadyUsed});
    sdk.Dismiss();
    sdk.Update();
    EXPECT_EQ(results, (std::vector<int>{ConsentForm::kErrorAlreadyUsed, 0}));
}

TEST(LocalConsentSdk, DamagedOrUnwritableStorageIsReported) {
    TempDir dir;
    // The JSON stops before the value. The temporary stream closes at the end of the statement, so
    // the text is on disk before the service reads it.
    std::ofstream(dir.Path() / "consent.json") << "{\"choice\": ";
    {
        LocalConsentSdk sdk(Settings(dir.Path(), "EEA"));
        EXPECT_FALSE(sdk.StorageProblem().empty());
        EXPECT_FALSE(sdk.StoredChoice().has_value()) << "a damaged answer is no answer: ask again";
        sdk.RequestConsentInfoUpdate({}, {});
        std::shared_ptr<ConsentForm> form;
        sdk.LoadConsentForm([&](std::shared_ptr<ConsentForm> f, std::optional<ConsentError>) { form = f; });
        sdk.Update();
        ASSERT_NE(form, nullptr);
        // The form is open as soon as Show returns, so it can be answered without an Update in
        // between.
        form->Show({});
        EXPECT_TRUE(sdk.Accept());
    }
    // No Update ran after Accept, so the answer must reach the disk without one, replacing the
    // damaged file.
    EXPECT_EQ(LocalConsentSdk(Settings(dir.Path(), "EEA")).StoredChoice(), ConsentChoice::Accepted);
    // A leftover temporary file would mean the write was not carried through.
    EXPECT_FALSE(fs::exists(dir.Path() / "consent.json.tmp"));

    // The data directory is a file: the answer holds for this run and the error says why it
    // was not kept.
    const fs::path notADir = dir.Path() / "plain-file";
    // A regular file stands where the directory should be, so nothing can be created beneath it.
    std::ofstream(notADir) << "x";
    LocalConsentSdk sdk(Settings(notADir, "EEA"));
    sdk.RequestConsentInfoUpdate({}, {});
    std::shared_ptr<ConsentForm> form;
    sdk.LoadConsentForm([&](std::shared_ptr<ConsentForm> f, std::optional<ConsentError>) { form = f; });
    sdk.Update();
    ASSERT_NE(form, nullptr);
    std::optional<ConsentError> result;
    form->Show([&](std::optional<ConsentError> e) { result = e; });
    sdk.Accept();
    sdk.Update();
    ASSERT_TRUE(result.has_value());
    // Accept itself does not show the storage failure here; it arrives through the completion
    // passed to Show.
    EXPECT_EQ(result->code, LocalConsentSdk::kErrorStorage);
    EXPECT_EQ(sdk.GetConsentStatus(), ConsentStatus::Obtained);
}

TEST(LocalConsentSdk, StoredAnswerOfTheWrongShapeIsSetAsideAndAskedAgain) {
    // The samples are a number, a null, an array, a document that is not an object, an unknown
    // word, a cut-off file and a long run of blanks. Being valid JSON is therefore not enough: the
    // choice must be a known word.
    const std::vector<std::string> damaged{
        "{\"version\": 1, \"choice\": 3}", "{\"choice\": null}", "{\"choice\": [\"accepted\"]}",
        "[\"accepted\"]", "{\"choice\": \"maybe\"}", "{\"version\": 1, \"cho", std::string(100000, ' ')};
    for (const std::string& text : damaged) {
        TempDir dir;
        std::ofstream(dir.Path() / "consent.json") << text;
        LocalConsentSdk sdk(Settings(dir.Path(), "EEA"));
        EXPECT_FALSE(sdk.StoredChoice().has_value()) << text;
        EXPECT_NE(sdk.StorageProblem().find("set aside as consent.json.damaged"), std::string::npos) << sdk.StorageProblem();
        // The bad file is moved, not copied, so the next start does not trip over it again.
        EXPECT_FALSE(fs::exists(dir.Path() / "consent.json")) << text;
        std::ifstream aside(dir.Path() / "consent.json.damaged");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), text) << "kept as it was";
        sdk.RequestConsentInfoUpdate({}, {});
        sdk.Update();
        EXPECT_EQ(sdk.GetConsentStatus(), ConsentStatus::Required) << "asked again";
    }
}

TEST(LocalConsentSdk, CompletionsGoThroughTheHostDispatcher) {
    TempDir dir;
    // The test plays the host here: tasks pile up in this list and run when the test calls them.
    std::vector<std::function<void()>> posted;
    LocalConsentSdk sdk(Settings(dir.Path(), "other"), [&](std::function<void()> task) { posted.push_back(std::move(task)); });
    bool done = false;
    sdk.RequestConsentInfoUpdate({}, [&](std::optional<ConsentError>) { done = true; });
    sdk.Update();
    EXPECT_FALSE(done) << "with a dispatcher, Update holds nothing back";
    ASSERT_EQ(posted.size(), 1u);
    // Running the posted task by hand is what finally calls the completion.
    posted[0]();
    EXPECT_TRUE(done);
}

// Unlike the local service, the scripted one needs no Update: the effects of a Complete call,
// including the flow's next request, are visible as soon as it returns.
TEST(ScriptedConsentSdk, TestCompletesEachStepFromAnyThread) {
    ScriptedConsentSdk sdk;
    sdk.SetStatus(ConsentStatus::Required);
    sdk.SetFormAvailable(true);
    ConsentFlow flow{sdk};
    flow.Start();
    ASSERT_EQ(sdk.UpdateRequests().size(), 1u);
    // The flow passes default parameters, so neither the age tag nor debug settings may appear in
    // the recorded request.
    EXPECT_FALSE(sdk.UpdateRequests()[0].tagForUnderAgeOfConsent);
    EXPECT_FALSE(sdk.UpdateRequests()[0].debugSettings.has_value());
    EXPECT_EQ(sdk.LoadRequestCount(), 0);

    // The flow's callback runs on this other thread and requests the form there; joining makes the
    // new count visible to the check below.
    std::thread([&] { EXPECT_TRUE(sdk.CompleteUpdate()); }).join();
    EXPECT_EQ(sdk.LoadRequestCount(), 1);
    EXPECT_TRUE(sdk.CompleteLoad());
    EXPECT_EQ(sdk.ShowCount(), 1);
    // The new status must be in place before the callback runs. The flow then loads a second form,
    // finds consent obtained and does not show it.
    EXPECT_TRUE(sdk.CompleteShow(ConsentStatus::Obtained));
    EXPECT_EQ(sdk.LoadRequestCount(), 2);
    EXPECT_TRUE(sdk.CompleteLoad());
    EXPECT_EQ(sdk.ShowCount(), 1) << "status no longer required: not shown again";
    // That second form was not shown, so there is no open show left to complete.
    EXPECT_FALSE(sdk.CompleteShow());
    EXPECT_TRUE(flow.errors.empty());
    EXPECT_TRUE(sdk.CanRequestAds());
}

}  // namespace
}  // namespace dp::sdk
