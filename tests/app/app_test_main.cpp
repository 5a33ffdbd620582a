// The window tests need one QApplication for the whole run; the platform is
// offscreen unless the caller chose one (a screenshot run under Xvfb). The
// window keeps backups of what it downloads and sends: they go to a folder
// of this run, never to the user's own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::string data = (std::filesystem::temp_directory_path() / "zkv-test-data-XXXXXX").string();
  const bool ownData = mkdtemp(data.data()) != nullptr;
  if (ownData) setenv("XDG_DATA_HOME", data.c_str(), 1);
  int result = 0;
  {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  std::error_code ec;
  if (ownData) std::filesystem::remove_all(data, ec);
  return result;
}
