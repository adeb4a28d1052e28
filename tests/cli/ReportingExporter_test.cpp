#include "cli/ExportReporter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/EndedJob.h"

namespace {

// Notes what the report is told, in order.
class TRecordingReport : public IPackageReport {
public:
    std::vector<std::string> FEvents;
    void Started(int index, int total, const std::string& package) override {
        FEvents.push_back("started " + std::to_string(index) + "/" + std::to_string(total) + " " + package);
    }
    void Waiting() override {}
    void Finished(const TPackageResult& result) override {
        FEvents.push_back("finished " + std::to_string(result.Index) + " " + result.Package + " " +
                          result.Outcome.Text());
    }
    void Ended(const TRunResult&) override {}
};

// A step whose jobs end with as many objects exported as their package's name is long.
class TCountingStep : public IPackageExporter {
public:
    TExportOutcome ExportPackage(const std::string& package, const std::string&, const std::string&,
                                 const std::string&) override {
        TExportOutcome outcome;
        outcome.Kind = TExportOutcome::TKind::Exported;
        outcome.ExportedCount = static_cast<int>(package.size());
        return outcome;
    }
    std::unique_ptr<IExportJob> StartExport(const std::string& package, const std::string& type,
                                            const std::string& destination, const std::string& folder) override {
        return std::make_unique<TEndedJob>(ExportPackage(package, type, destination, folder));
    }
};

// Started beside others, each package is reported as it starts, counted in
// the rows' order, and again as it ends, in the order the jobs end.
TEST(ReportingExporter, JobsAreReportedAsTheyStartAndAsTheyEnd) {
    TRecordingReport report;
    TCountingStep step;
    TReportingExporter exporter(step, report, {"A.u", "Bb.u"});
    std::unique_ptr<IExportJob> first = exporter.StartExport("/p/A.u", "Class", "/out", "");
    std::unique_ptr<IExportJob> second = exporter.StartExport("/p/Bb.u", "Class", "/out", "");
    EXPECT_EQ(second->Finish().ExportedCount, 7);
    EXPECT_EQ(first->Finish().ExportedCount, 6);
    EXPECT_EQ(report.FEvents, (std::vector<std::string>{"started 1/2 A.u", "started 2/2 Bb.u", "finished 2 Bb.u Exported 7",
                                                         "finished 1 A.u Exported 6"}));
    EXPECT_EQ(exporter.Result().Tally.Summary(), "2 packages: 2 exported");
}

} // namespace
