// The window tests need one QApplication for the whole run; the platform is
// offscreen unless the caller chose one (a screenshot run under Xvfb).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

// A window remembers its settings per user: the tests' own stay out of the
// user's configuration folder, and each test starts without what an earlier
// one left there.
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
  const QTemporaryDir userConfig;
  qputenv("XDG_CONFIG_HOME", userConfig.path().toLocal8Bit());
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TFreshUserSettings(userConfig.path()));
  return RUN_ALL_TESTS();
}
