// The window tests need one QApplication for the whole run; the platform is
// offscreen unless the caller chose one (a screenshot run under Xvfb). The
// window keeps backups of what it downloads and sends, and remembers its
// settings per user: both go to folders of this run, never to the user's own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Each test starts without the settings an earlier one left.
class TFreshUserSettings : public ::testing::EmptyTestEventListener {
 public:
  explicit TFreshUserSettings(QString folder) : folder_(std::move(folder)) {}
  void OnTestStart(const ::testing::TestInfo&) override {
    QDir(folder_).removeRecursively();
    QDir().mkpath(folder_);
  }

 private:
  QString folder_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::string data = (std::filesystem::temp_directory_path() / "zkv-test-data-XXXXXX").string();
  const bool ownData = mkdtemp(data.data()) != nullptr;
  if (ownData) setenv("XDG_DATA_HOME", data.c_str(), 1);
  int result = 0;
  {
    const QTemporaryDir userConfig;
    qputenv("XDG_CONFIG_HOME", userConfig.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TFreshUserSettings(userConfig.path()));
    result = RUN_ALL_TESTS();
  }
  std::error_code ec;
  if (ownData) std::filesystem::remove_all(data, ec);
  return result;
}
