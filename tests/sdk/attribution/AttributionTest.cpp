/*
 * Checks how ad revenue reports are stored, uploaded and recorded. The local implementation writes
 * each report as a JSON line with its fixed fields under "parameters" and the caller's own under
 * "extra", then posts the lines if a collector URL is set. The scripted one keeps the reports in
 * memory as passed. Two sample reports, one with extra fields and one without, serve all the
 * tests.
 */
#include <gtest/gtest.h>

#include "sdk/analytics/TestSupport.h"
#include "sdk/attribution/LocalAttribution.h"
#include "sdk/attribution/ScriptedAttribution.h"

namespace dp::sdk {
namespace {

using namespace std::chrono_literals;

// The extra fields are deliberately out of alphabetical order, so a container that sorts its keys
// would be noticed.
AdRevenueReport MediationReport() {
    return {"applovin_network", static_cast<int>(MediationNetwork::MediationService), 0.00123, "USD",
            {{"ad_unit", "unit-42"}, {"ad_type", "INTER"}}};
}

AdRevenueReport DirectReport() {
    // Divided as float and then widened, which gives 1.2345670461654663 and not 1.234567. The
    // tests look for exactly these digits.
    const double revenue = static_cast<double>(static_cast<float>(1234567) / 1000000.0f);
    return {"Admob", static_cast<int>(MediationNetwork::DirectNetwork), revenue, "EUR", {}};
}

TEST(LocalAttribution, WritesReportsWithTypesAndExtraFieldsInOrder) {
    test::TempDir dir;
    LocalAttributionOptions options;
    options.dataDirectory = dir.Path();
    options.appToken = "app-token-777";
    auto attribution = LocalAttribution::Create(options).value_or(nullptr);
    ASSERT_TRUE(attribution);
    attribution->TrackAdRevenue(MediationReport());
    attribution->TrackAdRevenue(DirectReport());

    const auto path = dir.Path() / LocalAttribution::kFileName;
    const auto lines = test::ReadLines(path);
    ASSERT_EQ(lines.size(), 2u);
    // The token belongs in the upload header, not in the file.
    for (const auto& line : lines) EXPECT_EQ(line.find("app-token-777"), std::string::npos);
    EXPECT_NE(lines[1].find("\"value\":1.2345670461654663"), std::string::npos) << lines[1];

    const auto events = test::ReadEvents(path);
    EXPECT_EQ(events[0]["service"], "attribution");
    // The network is passed as a number and written as an "int", here 3, not as a name.
    EXPECT_EQ(events[0]["parameters"].dump(),
              R"([{"name":"monetization_network","type":"string","value":"applovin_network"},)"
              R"({"name":"mediation_network","type":"int","value":3},)"
              R"({"name":"revenue","type":"double","value":0.00123},)"
              R"({"name":"currency","type":"string","value":"USD"}])");
    // "ad_unit" before "ad_type": the order given, not sorted.
    EXPECT_EQ(events[0]["extra"].dump(),
              R"([{"name":"ad_unit","type":"string","value":"unit-42"},)"
              R"({"name":"ad_type","type":"string","value":"INTER"}])");
    EXPECT_EQ(events[1]["parameters"][1]["value"], 1);
    EXPECT_EQ(events[1]["parameters"][3]["value"], "EUR");
    // A report without extra fields still writes an empty array, so a reader can rely on the key
    // being there.
    EXPECT_TRUE(events[1]["extra"].is_array());
    EXPECT_TRUE(events[1]["extra"].empty());
}

TEST(LocalAttribution, ReportsReachACollectorThatComesUpLate) {
    test::TempDir dir;
    // Holds a port number but does not listen until Start, so early uploads fail and are retried
    // every 20 ms.
    test::Collector collector(test::FreeLoopbackPort());
    LocalAttributionOptions options;
    options.dataDirectory = dir.Path();
    options.appToken = "app-token-777";
    options.collectorUrl = collector.Url();
    options.upload.retryInterval = 20ms;
    options.upload.requestTimeout = 500ms;
    auto attribution = LocalAttribution::Create(options).value_or(nullptr);
    attribution->TrackAdRevenue(MediationReport());
    attribution->TrackAdRevenue(DirectReport());
    EXPECT_FALSE(attribution->WaitUntilUploaded(60ms));
    ASSERT_TRUE(collector.Start());
    ASSERT_TRUE(attribution->WaitUntilUploaded(5s));
    // Sent after the backlog has cleared, to show that the uploader keeps working once it has
    // caught up.
    attribution->TrackAdRevenue(DirectReport());
    ASSERT_TRUE(attribution->WaitUntilUploaded(5s));
    // Equal to the file line for line, so the failed attempts neither lost, repeated nor reordered
    // a report.
    EXPECT_EQ(collector.Lines(), test::ReadLines(dir.Path() / LocalAttribution::kFileName));
    EXPECT_EQ(collector.Lines().size(), 3u);
    EXPECT_EQ(collector.Headers().front().find("X-App-Token")->second, "app-token-777");
}

TEST(ScriptedAttribution, KeepsReportsAsPassedFromAnyThread) {
    ScriptedAttribution attribution;
    // Joined before the second report, so the order of the two is fixed.
    std::thread([&] { attribution.TrackAdRevenue(MediationReport()); }).join();
    attribution.TrackAdRevenue(DirectReport());
    const auto reports = attribution.Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].extraParameters, MediationReport().extraParameters);
    // Exact equality holds because the double is stored as it is and never turned into text.
    EXPECT_EQ(reports[1].revenue, 1.2345670461654663);
    EXPECT_EQ(reports[1].mediationNetwork, 1);
}

}  // namespace
}  // namespace dp::sdk
