// From the click on Save and Apply to the change set form on screen,
// offscreen: the 20,000-node configuration of the rules benchmark with 100
// values changed (two slots in each of its 50 sections). What is measured is
// the window's own review step: every node validated, the texts taken, the
// change set built, the form filled and shown. Wall time, since the user
// waits for all of it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <QTableWidget>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/change_set_form.h"
#include "app/send_review.h"
#include "app/user_prompts.h"
#include "app/window_texts.h"
#include "compare/change_set.h"
#include "compare/configuration_check.h"
#include "protocol/configuration_set.h"
#include "protocol/quiet_configuration_view.h"
#include "sectioned_config.h"

namespace {

namespace fs = std::filesystem;
using namespace zkv;

// Shows the form and lets it paint once, then cancels: nothing is sent or backed up.
class TShowOnce : public app::IUserPrompts {
 public:
  void ShowMessage(QWidget*, const QString&, const QString&) override {}
  QString ChooseFolder(QWidget*, const QString&) override { return {}; }
  QString ChooseOpenFile(QWidget*, const QString&, const QString&) override { return {}; }
  QString ChooseSaveFile(QWidget*, const QString&, const QString&) override { return {}; }
  void ShowError(QWidget*, const QString&, const QString&) override {}
  app::TPendingEditsAnswer AskPendingEdits(QWidget*, const QString&, const QString&) override {
    return app::TPendingEditsAnswer::Stay;
  }
  app::TUnsavedWorkAnswer AskUnsavedWork(QWidget*, const QString&, const QString&, const QString&) override {
    return app::TUnsavedWorkAnswer::Stay;
  }
  bool ReviewChangeSet(app::TChangeSetForm& form) override {
    form.show();
    QApplication::processEvents();
    rows = form.ParamsGrid()->rowCount();
    return false;
  }
  bool AskSendWithoutBackup(QWidget*, const QString&, const QString&) override { return false; }
  std::optional<int> ChooseBackup(app::TRestoreForm&) override { return std::nullopt; }
  bool AskRestoreOtherDevice(QWidget*, const QString&, const QString&) override { return false; }
  bool AskDeleteObject(QWidget*, const QString&, const QString&) override { return false; }
  bool AskDownloadAgain(QWidget*, const QString&, const QString&) override { return false; }
  int rows = 0;
};

// state.range(0): 0 the whole step, 1 validation alone, 2 the change set alone.
void BM_ChangeSetFormShown(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / ("zkv-bench-change-set-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "configurator.yaml") << bench::GenerateSectionedRules();
  std::ofstream(folder / bench::kSectionedFileName) << bench::GenerateSectionedConfig();
  zkv::TQuietConfigurationView view;
  TConfigurationSet set;
  if (set.LoadFolder(folder, view)) {
    state.SkipWithError("the configuration did not load");
    return;
  }
  const compare::TDeviceConfiguration deviceSide = compare::DeviceConfigurationOf(set);
  TYAMLFile& file = *set.Files().front();
  for (int s = 0; s < bench::kSectionCount; ++s) {
    const std::string section = "section" + std::string(s < 10 ? "0" : "") + std::to_string(s);
    for (const char* slot : {":slot1", ":slot200"}) file.EditNode(section + slot, std::string("9999"), std::nullopt);
  }
  const app::TWindowTexts texts = app::ReadWindowTexts(app::TIniFile());
  TShowOnce prompts;
  app::TSendReviewContext context;
  context.prompts = &prompts;
  context.texts = &texts;
  const app::TSendReview review(context);
  for (auto _ : state) {
    if (state.range(0) == 1) {
      benchmark::DoNotOptimize(compare::ValidateConfiguration(set));
    } else if (state.range(0) == 2) {
      benchmark::DoNotOptimize(compare::BuildChangeSet(deviceSide.texts, compare::TextsOf(set), deviceSide.rules));
    } else {
      benchmark::DoNotOptimize(review.Run(set, deviceSide, std::nullopt));
    }
  }
  state.counters["rows"] = prompts.rows;
  std::error_code ec;
  fs::remove_all(folder, ec);
}
BENCHMARK(BM_ChangeSetFormShown)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
