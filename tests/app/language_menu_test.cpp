// The language list: files found in the program's folder and below it, the
// hidden combo box and the visible menu on one choice, and a choice applied
// at once.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/language.h"
#include "app/language_files.h"
#include "app/language_menu.h"

namespace zkv::app {
namespace {

namespace fs = std::filesystem;

class LanguageFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test: ctest may run them at the same time.
    appDir_ = fs::path(::testing::TempDir()) /
              (std::string("language_folder_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(appDir_);
    fs::create_directories(appDir_ / "lang" / "more");
  }
  void TearDown() override { fs::remove_all(appDir_); }

  void Write(const fs::path& relative, const std::string& text) {
    std::ofstream(appDir_ / relative, std::ios::binary) << text;
  }

  // A window with one caption and the hidden combo box, and the language
  // menu that applies each choice to it. The combo box owns the menu's logic.
  TLanguageMenu& MakeLanguageMenu() {
    rfrshbtn_ = new QPushButton(&window_);
    rfrshbtn_->setObjectName("rfrshbtn");
    comboBox_ = new QComboBox(&window_);
    return *new TLanguageMenu(*comboBox_, menu_, appDir_, [this](const fs::path& file) {
      chosen_.push_back(file);
      ApplyLanguage(&window_, TIniFile::FromFile(file), texts_);
    });
  }

  fs::path appDir_;
  QWidget window_;
  QMenu menu_;
  QPushButton* rfrshbtn_ = nullptr;
  QComboBox* comboBox_ = nullptr;
  protocol::TExchangeTexts texts_;
  std::vector<fs::path> chosen_;
};

TEST_F(LanguageFolderTest, FindsFilesInTheFolderBeforeThoseInSubfolders) {
  Write("lang/more/German.lng", "");
  Write("English.lng", "");
  Write("notes.txt", "");
  Write("English.lng.bak", "");
  fs::create_directories(appDir_ / "folder.lng");
  // A link back up must not make the search run forever.
  fs::create_directory_symlink(appDir_, appDir_ / "lang" / "up");

  const std::vector<TLanguageFile> files = FindLanguageFiles(appDir_);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, "English");
  EXPECT_EQ(files[0].path, appDir_ / "English.lng");
  EXPECT_EQ(files[1].name, "German");
  EXPECT_EQ(files[1].path, appDir_ / "lang" / "more" / "German.lng");

  EXPECT_TRUE(FindLanguageFiles(appDir_ / "missing").empty());
}

TEST_F(LanguageFolderTest, MenuAndComboBoxOfferTheSameChoiceAndApplyItAtOnce) {
  Write("Default.lng", "[Controls]\nrfrshbtn=From Default.lng\n");
  Write("lang/more/German.lng", "[Controls]\nrfrshbtn=Suchen\n[Messages]\nStatusWaitParams=Daten\n");

  TLanguageMenu& languages = MakeLanguageMenu();

  const auto comboItems = [this] {
    std::vector<std::string> items;
    for (int i = 0; i < comboBox_->count(); ++i) items.push_back(comboBox_->itemText(i).toStdString());
    return items;
  };
  const auto ticked = [this] {
    std::vector<std::string> names;
    for (QAction* action : menu_.actions())
      if (action->isChecked()) names.push_back(action->text().toStdString());
    return names;
  };
  // "Default.lng" is listed as found, but the menu offers it once, as "Default".
  EXPECT_EQ(comboItems(), (std::vector<std::string>{"Default", "Default", "German"}));
  ASSERT_EQ(menu_.actions().size(), 2);
  EXPECT_EQ(menu_.actions()[0]->text().toStdString(), "Default");
  EXPECT_EQ(menu_.actions()[1]->text().toStdString(), "German");
  EXPECT_EQ(menu_.title().toStdString(), "Language");
  EXPECT_EQ(comboBox_->currentIndex(), 0);
  EXPECT_EQ(ticked(), std::vector<std::string>{"Default"});
  EXPECT_EQ(languages.CurrentFile(), appDir_ / "Default.lng");
  EXPECT_TRUE(chosen_.empty());

  menu_.actions()[1]->trigger();
  ASSERT_EQ(chosen_.size(), 1u);
  EXPECT_EQ(chosen_.back(), appDir_ / "lang" / "more" / "German.lng");
  EXPECT_EQ(languages.CurrentFile(), chosen_.back());
  EXPECT_EQ(comboBox_->currentText().toStdString(), "German");
  EXPECT_EQ(ticked(), std::vector<std::string>{"German"});
  EXPECT_EQ(rfrshbtn_->text().toStdString(), "Suchen");
  EXPECT_EQ(texts_.StatusWaitParams, "Daten");

  // ComboBox1Select on the second "Default" entry reads the same file.
  languages.Select(1);
  EXPECT_EQ(chosen_.back(), appDir_ / "Default.lng");
  EXPECT_EQ(ticked(), std::vector<std::string>{"Default"});
  EXPECT_EQ(rfrshbtn_->text().toStdString(), "From Default.lng");
  EXPECT_EQ(texts_.StatusWaitParams, "Получение данных");

  // Choosing the current entry again reads its file again.
  Q_EMIT comboBox_->activated(1);
  EXPECT_EQ(chosen_.size(), 3u);
  languages.Select(7);
  EXPECT_EQ(chosen_.size(), 3u);
  // A change made by the program moves the tick but applies nothing.
  comboBox_->setCurrentIndex(2);
  EXPECT_EQ(ticked(), std::vector<std::string>{"German"});
  EXPECT_EQ(chosen_.size(), 3u);
}

TEST_F(LanguageFolderTest, DefaultWithoutItsFileGivesTheBuiltInTexts) {
  Write("lang/English.lng", "[Controls]\nrfrshbtn=Discover\n");
  TLanguageMenu& languages = MakeLanguageMenu();

  languages.Select(1);
  EXPECT_EQ(rfrshbtn_->text().toStdString(), "Discover");
  menu_.actions()[0]->trigger();
  EXPECT_EQ(rfrshbtn_->text().toStdString(), "Обнаружить");
  EXPECT_TRUE(menu_.actions()[0]->isChecked());
  EXPECT_FALSE(menu_.actions()[1]->isChecked());
}

}  // namespace
}  // namespace zkv::app
