#include "app/main_window.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <utility>

#include <unistd.h>

#include "app/app_data_folder.h"
#include "app/backup_options.h"
#include "app/busy_indicator.h"
#include "app/desktop_palette.h"
#include "app/device_list_columns.h"
#include "app/edit_list_form.h"
#include "app/ini_file.h"
#include "app/language.h"
#include "app/language_menu.h"
#include "app/palette_glyph.h"
#include "app/panel_row_stretcher.h"
#include "app/qt_main_thread_executor.h"
#include "app/qt_translations.h"
#include "app/save_conf_form.h"
#include "app/toolbar_icons.h"
#include "zkv_version.h"
#include "app/user_settings.h"
#include "app/window_layout.h"
#include "compare/backup_store.h"
#include "editor/config_tree.h"
#include "editor/tree_focus_keeper.h"
#include "editor/param_panel.h"
#include "model/debug_log.h"
#include "model/debug_log_file.h"
#include "protocol/instance_id.h"
#include "protocol/local_addresses.h"
#include "protocol/package_reader.h"
#include "protocol/receive_filter.h"
#include "validation/script_host.h"
#include "ui_main_window.h"

namespace zkv::app {

namespace {

constexpr const char* kCaption = "ZKV Configurator";
constexpr int kClientHeight = 462;
constexpr int kWidthWithLog = 1113;
constexpr int kWidthWithoutLog = 770;
constexpr int kStatusBarHeight = 20;

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The engine names the device it works with as "ZKV Configurator: ID".
QString LoadedNameOf(const QString& engineCaption) {
  const QString prefix = QString::fromUtf8(kCaption) + QStringLiteral(": ");
  return engineCaption.startsWith(prefix) ? engineCaption.mid(prefix.size()) : QString();
}

}  // namespace

Tfmain::Tfmain(TWindowSettings settings, QWidget* parent)
    : QMainWindow(parent), settings_(std::move(settings)), ui_(std::make_unique<Ui::Tfmain>()) {
  ui_->setupUi(this);
  FormCreate();
}

Tfmain::~Tfmain() { FormDestroy(); }

IUserPrompts& Tfmain::Prompts() const {
  if (settings_.prompts != nullptr) return *settings_.prompts;
  return *ownPrompts_;
}

void Tfmain::SetDialogs(TFeditList* editList, TSaveConfForm* saveForm) {
  editList_ = editList;
  saveForm_ = saveForm;
  if (editList_ == nullptr) return;
  editList_->SetAddObject([this](const editor::TDoAddParamS& r) { return AddObject(r); });
  editList_->SetArrayEditorOpened([this](QWidget& frame) {
    ApplyDialogLanguage(&frame, TIniFile::FromFile(CurrentLanguageFile()), "ArrayEditFrm");
  });
}

void Tfmain::FormCreate() {
  if (settings_.prompts == nullptr) ownPrompts_ = std::make_unique<TDialogPrompts>();
  qtTranslations_ = std::make_unique<TQtTranslations>();
  layout_ = new TWindowLayout(*ui_, *this);
  new TPanelRowStretcher(*ui_->ScrollBox1);

  // The status bar's two panels: the hint caption and the progress and error texts.
  statusBar()->setFixedHeight(kStatusBarHeight);
  for (int i = 0; i < 2; ++i) {
    statusPanels_[i] = new QLabel(this);
    statusPanels_[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
  }
  statusPanels_[0]->setText(QStringLiteral("Подсказка:"));
  statusPanels_[0]->setFixedWidth(100);
  statusPanels_[1]->setMinimumWidth(50);
  statusBar()->addWidget(statusPanels_[0]);
  statusBar()->addWidget(statusPanels_[1], 1);
  busy_ = new TBusyIndicator(*statusBar());
  connect(busy_, &TBusyIndicator::CancelRequested, this, [this] {
    if (exchange_ == nullptr) return;
    exchange_->CancelDownload();
    busy_->Update(exchange_->DownloadStage(), exchange_->ApplyStage(), exchange_->Texts());
  });

  QFont statusFont(QStringLiteral("Segoe UI"));
  statusFont.setPixelSize(19);
  statusFont.setItalic(true);
  statusFont.setUnderline(true);
  ui_->statuslbl->setFont(statusFont);
  ui_->DebugMnItm->menuAction()->setVisible(false);
  deviceColumns_ = new TDeviceListColumns(*ui_->ListView1);
  ShowPaletteGlyph(*ui_->BitBtn7, TToolbarIcon::AddObject);
  ShowPaletteGlyph(*ui_->BitBtn8, TToolbarIcon::DeleteObject);
  ShowPaletteGlyph(*ui_->BitBtn9, TToolbarIcon::Rename);
  ShowPaletteGlyph(*ui_->BitBtn4, TToolbarIcon::AddParameter);
  ShowPaletteGlyph(*ui_->BitBtn6, TToolbarIcon::DeviceCommands);
  ShowPaletteGlyph(*ui_->BitBtn5, TToolbarIcon::Apply);
  for (QPushButton* button : {ui_->BitBtn7, ui_->BitBtn8, ui_->BitBtn9, ui_->BitBtn4, ui_->BitBtn6, ui_->BitBtn5}) {
    button->setIconSize(QSize(24, 24));
  }

  setWindowIcon(ApplicationIcon());
  tree_ = new editor::TConfigTree(*ui_->TreeView1);
  new editor::TTreeFocusKeeper(*ui_->TreeView1, *ui_->ScrollBox1);
  // Change scripts and the drop-down lists' item scripts run in this process.
  TScriptHost::Instance().Install();
  editor::TParamPanelWidgets panelWidgets;
  panelWidgets.Window = this;
  panelWidgets.ScrollBox1 = ui_->ScrollBox1;
  panelWidgets.pthlbl = ui_->pthlbl;
  panelWidgets.Label2 = ui_->Label2;
  panelWidgets.BitBtn4 = ui_->BitBtn4;
  panelWidgets.BitBtn5 = ui_->BitBtn5;
  panelWidgets.BitBtn7 = ui_->BitBtn7;
  panelWidgets.BitBtn8 = ui_->BitBtn8;
  panelWidgets.BitBtn9 = ui_->BitBtn9;
  panelWidgets.Panel9 = ui_->Panel9;
  panel_ = new editor::TParamPanel(panelWidgets, set_, *tree_, this);
  panel_->SetDebugLog([this](const std::string& line) { WriteDebugLog(line); });
  panel_->SetArrayEditorOpened([this](QWidget& frame) {
    ApplyDialogLanguage(&frame, TIniFile::FromFile(CurrentLanguageFile()), "ArrayEditFrm");
  });
  panel_->SetShowError([this](const QString& title, const QString& text) { Prompts().ShowError(this, title, text); });
  tree_->SetShowNode([this](const editor::TCatTreeMap& entry) { ShowTreeNode(entry.TreeNode); });

  TimeoutTimer = new QTimer(this);
  TimeoutTimer->setObjectName(QStringLiteral("TimeoutTimer"));
  TimeoutTimer->setSingleShot(true);

  // 1. The program's folder, or the installation's data folder (DrawInstanceId
  // seeds its own generator).
  if (settings_.appDir.empty()) {
    settings_.appDir = FindAppDataFolder(QCoreApplication::applicationDirPath().toStdString());
  }
  // 2. The instance identifier.
  const std::string instanceId = protocol::DrawInstanceId();
  CreateUndoCommands();
  // 3. The language list, "Default" chosen; also shown as a menu, so that
  // an engineer who reads no Russian can switch.
  auto* languages = new QMenu(this);
  ui_->ProgrammMnItm->insertMenu(ui_->AboutMnItm, languages);
  languageMenu_ = new TLanguageMenu(*ui_->ComboBox1, *languages, settings_.appDir,
                                    [this](const std::filesystem::path& file) { ApplyLanguageFrom(file); });
  // 4. The sender address: the first local address.
  std::vector<std::string> addresses = protocol::LocalAddresses();
  if (addresses.empty()) addresses.push_back(protocol::kNoAddressFound);
  for (const std::string& address : addresses) ui_->ComboBox2->addItem(Q(address));
  transport_ = std::make_unique<protocol::TTransport>(instanceId, addresses.front());
  FillSenderMenu();
  CreateRecentMenu();
  // 5. to 9. The options and the language.
  const TIniFile options = TIniFile::FromFile(settings_.appDir / "options.conf");
  ApplyLanguageFrom(languageMenu_->CurrentFile());
  debugIsOn_ = options.ReadBool("Interface", "DebugIsOn", false);
  backupSettings_ = ReadBackupSettings(options);
  ApplyDebugLayout();
  InstallDebugLog();
  RestoreUserSettings();

  executor_ = std::make_unique<TQtMainThreadExecutor>(this);
  dispatcher_ = std::make_unique<protocol::TDispatcher>(transport_->InstanceId(), *transport_, *this);
  protocol::TUdpReaderOptions readerOptions;
  readerOptions.port = settings_.port;
  readerOptions.acceptText = protocol::ToolReceiveFilter(*transport_);
  reader_ = std::make_unique<protocol::TUDPReader>(*dispatcher_, *executor_, readerOptions);
  exchange_ = std::make_unique<protocol::TDeviceExchange>(*dispatcher_, *transport_, *reader_, *this, set_, *this,
                                                         protocol::TSteadyClock::Instance(),
                                                         protocol::TExchangeTimeouts{}, texts_);
  ConnectCommands();
  ConnectObjectCommands();
  SetUpDeviceList();
  SetUpTreeFilter();
  ConnectBackupCommands();
  // 10. The receiving thread starts last, once everything it hands over to exists.
  reader_->Start();
}

void Tfmain::ApplyLanguageFile(const std::string& languageName) {
  const int index = ui_->ComboBox1->findText(Q(languageName));
  if (index >= 0) languageMenu_->Select(index);
}

void Tfmain::ApplyLanguageFrom(const std::filesystem::path& file) {
  const TIniFile language = TIniFile::FromFile(file);
  ApplyLanguage(this, language, texts_);
  windowTexts_ = ReadWindowTexts(language);
  qtTranslations_->Use(Q(windowTexts_.Locale));
  if (exchange_ != nullptr) exchange_->SetTexts(texts_);
  ApplyAddedTexts();
  ApplyBackupTexts();
}

// The scripts, the validator and the object commands write their
// diagnostics through the engine's log; in the window they belong in Memo1.
void Tfmain::InstallDebugLog() {
  if (!debugIsOn_) return;
  InstallDebugLogSink([this](std::string_view line) { WriteDebugLog(std::string(line)); });
  debugLogInstalled_ = true;
}

std::filesystem::path Tfmain::CurrentLanguageFile() const { return languageMenu_->CurrentFile(); }

void Tfmain::ApplyDebugLayout() {
  const int width = debugIsOn_ ? kWidthWithLog : kWidthWithoutLog;
  layout_->SetDebugLogVisible(debugIsOn_);
  const int height = kClientHeight + menuBar()->sizeHint().height();
  // Smaller than the default would cut the fixed rows of controls.
  setMinimumSize(width, height);
  resize(width, height);
}

void Tfmain::FillSenderMenu() {
  auto* group = new QActionGroup(this);
  group->setExclusive(true);
  const QString sender = Q(transport_->SenderAddress());
  for (int i = 0; i < ui_->ComboBox2->count(); ++i) {
    QAction* item = ui_->ConfigSndrIpMnItm->addAction(ui_->ComboBox2->itemText(i));
    item->setObjectName(QStringLiteral("SelIpSendrAddr%1").arg(i));
    item->setCheckable(true);
    item->setChecked(item->text() == sender && i == 0);
    group->addAction(item);
  }
  connect(group, &QActionGroup::triggered, this, &Tfmain::SenderMenuClick);
}

void Tfmain::SenderMenuClick(QAction* item) {
  for (QAction* other : ui_->ConfigSndrIpMnItm->actions()) other->setChecked(false);
  transport_->SetSenderAddress(item->text().toStdString());
  item->setChecked(true);
}

void Tfmain::ConnectCommands() {
  connect(ui_->rfrshbtn, &QPushButton::clicked, this, &Tfmain::rfrshbtnClick);
  connect(ui_->ListView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { ListView1DblClick(item); });
  connect(ui_->ConfigRecvFilesMnItm, &QAction::triggered, this, &Tfmain::ConfigRecvFilesMnItmClick);
  connect(ui_->savebtn, &QPushButton::clicked, this, &Tfmain::savebtnClick);
  connect(ui_->ConfigSendFilesMnItm, &QAction::triggered, this, &Tfmain::savebtnClick);
  connect(ui_->authokbtn, &QPushButton::clicked, this, &Tfmain::authokbtnClick);
  connect(ui_->authcnclbtn, &QPushButton::clicked, this, &Tfmain::authcnclbtnClick);
  connect(ui_->errokbtn, &QPushButton::clicked, this, &Tfmain::errokbtnClick);
  connect(ui_->LoadFilesMnItm, &QAction::triggered, this, &Tfmain::LoadFilesMnItmClick);
  connect(ui_->LoadFileMnItm, &QAction::triggered, this, &Tfmain::LoadFileMnItmClick);
  connect(ui_->ConfigSaveFilesMnItm, &QAction::triggered, this, &Tfmain::ConfigSaveFilesMnItmClick);
  connect(ui_->ConfigCloseMnItm, &QAction::triggered, this, &Tfmain::ConfigCloseMnItmClick);
  connect(ui_->savelogbtn, &QPushButton::clicked, this, &Tfmain::savelogbtnClick);
  connect(ui_->AboutMnItm, &QAction::triggered, this, &Tfmain::AboutMnItmClick);
  connect(ui_->clsbtn, &QPushButton::clicked, this, &Tfmain::clsbtnClick);
  connect(ui_->BitBtn5, &QPushButton::clicked, this, &Tfmain::ApplyPanelEdits);
  connect(TimeoutTimer, &QTimer::timeout, this, [this] {
    exchange_->CheckTimeout();
    ArmTimeoutTimer();
  });
}

// --- Device list and exchange ---

// The dispatcher shows a failed send itself.
void Tfmain::rfrshbtnClick() { dispatcher_->Discover(); }

// A sorted list no longer follows the order of the device rows: each item
// carries its device's identifier.
void Tfmain::ListView1DblClick(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  DownloadFrom(item->data(0, Qt::UserRole).toString().toStdString(), false);
}

void Tfmain::ConfigRecvFilesMnItmClick() {
  QTreeWidgetItem* item = ui_->ListView1->currentItem();
  if (item == nullptr) return;
  DownloadFrom(item->data(0, Qt::UserRole).toString().toStdString(), true);
}

void Tfmain::DownloadFrom(const std::string& deviceId, bool fromMenu) {
  if (!ConfirmLeavingConfiguration(TEditsPlace::Leave)) return;
  // A device gone from the list meanwhile is not asked for anything.
  const protocol::TDeviceRow* row = dispatcher_->Devices().Find(deviceId);
  if (row == nullptr) return;
  const protocol::TDeviceRow chosen = *row;
  StartDeviceSide(chosen);
  exchange_->StartDownload(chosen, fromMenu);
  ArmTimeoutTimer();
}

void Tfmain::ArmTimeoutTimer() {
  const auto due = exchange_->TimeoutDue();
  if (!due) {
    TimeoutTimer->stop();
    return;
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*due - std::chrono::steady_clock::now());
  TimeoutTimer->start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0) + 1));
}

void Tfmain::savebtnClick() {
  // What goes to the device is the model: the panel's edits are settled first.
  if (!ConfirmPendingEdits(true, TEditsPlace::Save)) return;
  SendConfiguration();
}

void Tfmain::SendConfiguration() {
  if (!DeviceConfigurationLoaded()) return;
  std::optional<compare::TConfigurationTexts> reviewed = ReviewBeforeSend();
  // Only what the engineer saw goes out: a dialog's event loop must not
  // have changed it meanwhile.
  if (!reviewed || compare::TextsOf(set_) != *reviewed) return;
  WatchApply();
  exchange_->SaveAndApply();
  sentSide_ = std::move(reviewed);
  restoredUnsent_ = false;
  const protocol::TApplyStage stage = exchange_->ApplyStage();
  if (stage == protocol::TApplyStage::None || stage == protocol::TApplyStage::AwaitingLogin) return;
  baseline_.Take(set_);
  UpdateModifiedMarks();
  sentUnconfirmed_ = true;
  UpdateCaption();
}

bool Tfmain::DeviceConfigurationLoaded() const {
  return deviceConfiguration_ && exchange_->DownloadStage() == protocol::TDownloadStage::Loaded &&
         !set_.Files().empty();
}

void Tfmain::authokbtnClick() {
  if (exchange_->ApplyStage() == protocol::TApplyStage::AwaitingLogin && !DeviceConfigurationLoaded()) {
    // What the login would send is no longer the device's own configuration.
    ui_->Edit2->clear();
    exchange_->CancelLogin();
    SetEnabled(protocol::TViewControl::SaveButton, false);
    SetEnabled(protocol::TViewControl::DeviceCommandsButton, false);
    Prompts().ShowMessage(this, Caption(), Q(windowTexts_.NotDeviceConfiguration));
    return;
  }
  const bool sent = exchange_->SubmitLogin(ui_->Edit1->text().toStdString(), ui_->Edit2->text().toStdString());
  // The password is not kept in the window once it has been used.
  if (!sent) return;
  ui_->Edit2->clear();
  baseline_.Take(set_);
  UpdateModifiedMarks();
  sentUnconfirmed_ = true;
  UpdateCaption();
}

void Tfmain::authcnclbtnClick() {
  ui_->Edit2->clear();
  exchange_->CancelLogin();
  // Nothing was sent: the user goes on editing what the tree showed.
  RebuildTrees();
}

void Tfmain::errokbtnClick() { exchange_->AcknowledgeError(); }

// --- Configuration files ---

void Tfmain::CloseConfiguration() {
  deviceConfiguration_ = false;
  deviceSide_.reset();
  set_.Close(*this);
  history_.Clear();
  UpdateUndoCommands();
  // What Save and Apply would send is gone.
  SetEnabled(protocol::TViewControl::SaveButton, false);
}

void Tfmain::ConfigCloseMnItmClick() {
  if (!ConfirmLeavingConfiguration(TEditsPlace::Leave)) return;
  CloseConfiguration();
  loadedName_.clear();
  UpdateCaption();
}

void Tfmain::LoadFilesMnItmClick() {
  // Asked first: a cancelled chooser leaves the loaded configuration alone.
  const QString folder = Prompts().ChooseFolder(this, ui_->LoadFilesMnItm->text());
  if (folder.isEmpty()) return;
  LoadFolderFrom(folder);
}

bool Tfmain::LoadFolderFrom(const QString& folder) {
  if (!ConfirmLeavingConfiguration(TEditsPlace::Leave)) return false;
  CloseConfiguration();
  TFolderLoadReport report;
  const std::filesystem::path working =
      settings_.workingFolder.empty() ? std::filesystem::current_path() : settings_.workingFolder;
  localLoad_ = true;
  auto error = set_.LoadFolder(folder.toStdString(), *this, &report, working);
  localLoad_ = false;
  baseline_.Take(set_);
  UpdateModifiedMarks();
  // The caption names what is shown: no longer the device it may have named.
  loadedName_ = error ? QString() : folder;
  UpdateCaption();
  if (error) {
    Prompts().ShowMessage(this, Caption(), Q(*error));
    return false;
  }
  for (const auto& failure : report.failedFiles) {
    WriteDebugLog("Load error " + std::to_string(failure.code) + ": " + failure.path);
  }
  RememberRecent(folder);
  return true;
}

void Tfmain::LoadFileMnItmClick() {
  const QString file = Prompts().ChooseOpenFile(this, ui_->LoadFileMnItm->text(),
                                                QStringLiteral("Quilm Projects (*.quilm);;YAML Files (*.yaml)"));
  if (file.isEmpty()) return;
  LoadProjectFrom(file);
}

bool Tfmain::LoadProjectFrom(const QString& file) {
  if (!ConfirmLeavingConfiguration(TEditsPlace::Leave)) return false;
  SetEnabled(protocol::TViewControl::SaveButton, false);
  deviceConfiguration_ = false;
  localLoad_ = true;
  auto error = LoadProject(set_, *this, file.toStdString());
  localLoad_ = false;
  baseline_.Take(set_);
  UpdateModifiedMarks();
  loadedName_ = set_.Files().empty() ? QString() : file;
  UpdateCaption();
  if (error) Prompts().ShowMessage(this, Caption(), Q(*error));
  if (set_.Files().empty()) return false;
  RememberRecent(file);
  return true;
}

void Tfmain::ConfigSaveFilesMnItmClick() { SaveConfiguration(); }

bool Tfmain::SaveConfiguration() {
  if (saveForm_ == nullptr || !ConfirmPendingEdits(true, TEditsPlace::Save)) return false;
  ApplyDialogLanguage(saveForm_, TIniFile::FromFile(CurrentLanguageFile()), "SaveConfForm");
  saveForm_->SetMessages(Q(windowTexts_.NothingToSave), Q(windowTexts_.SavePathMissing));
  if (saveForm_->Open() != QDialog::Accepted) return false;
  baseline_.Take(set_);
  UpdateModifiedMarks();
  sentUnconfirmed_ = false;
  UpdateCaption();
  return true;
}

void Tfmain::savelogbtnClick() {
  std::vector<std::string> lines;
  const QStringList text = ui_->Memo1->toPlainText().split(QLatin1Char('\n'));
  for (const QString& line : text) lines.push_back(line.toStdString());
  if (text.size() == 1 && text.front().isEmpty()) lines.clear();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::filesystem::path folder = settings_.appDir;
  // An installed program's data folder belongs to root: a user's log goes to
  // the user's data folder, beside the backups.
  if (::access(folder.c_str(), W_OK) != 0) {
    folder = compare::TBackupSettings::Defaults().folder.parent_path() / "logs";
    std::error_code ignored;  // a failure shows as the save's own error below
    std::filesystem::create_directories(folder, ignored);
  }
  if (auto error = SaveDebugLog(folder, lines, local)) {
    Prompts().ShowMessage(this, Caption(), Q(*error));
    return;
  }
  SetStatusBarText(1, Q(windowTexts_.DebugLogSaved)
                          .arg(QString::fromStdString((folder / DebugLogFileName(local)).string()))
                          .toStdString());
}

void Tfmain::AboutMnItmClick() {
  Prompts().ShowMessage(this, ui_->AboutMnItm->text().trimmed(),
                        QStringLiteral("ZKV Configurator %1\n\nFinds the controllers on this network segment, "
                                       "downloads their configuration, checks every change against the "
                                       "device's rules and sends it back.")
                            .arg(QStringLiteral(ZKV_VERSION)));
}

// --- Closing ---

void Tfmain::clsbtnClick() {
  const QString caption = windowTitle();
  setWindowTitle(QString::fromUtf8(kCaption));
  // The user stayed: the caption still names what is loaded.
  if (!close()) setWindowTitle(caption);
}

void Tfmain::closeEvent(QCloseEvent* event) {
  if (!ConfirmLeavingConfiguration(TEditsPlace::Exit)) {
    event->ignore();
    return;
  }
  // The receiving thread stops as soon as the window closes: it may be
  // waiting to hand a message to this window.
  StopReceiver();
  SaveUserSettings();
  event->accept();
}

// The reader itself stays until the window goes: the exchange reads data
// messages through it.
void Tfmain::StopReceiver() {
  if (reader_ == nullptr || receiverStopped_) return;
  reader_->Stop();
  receiverStopped_ = true;
}

void Tfmain::FormDestroy() {
  // The thread first, while everything it could still hand over to exists.
  TimeoutTimer->stop();
  StopReceiver();
  if (debugLogInstalled_) InstallDebugLogSink(nullptr);
  ClearEditor();
  set_.FreeConfiguration();
  exchange_.reset();
  reader_.reset();
}

QString Tfmain::Caption() const { return QString::fromUtf8(kCaption); }

// --- IDeviceView ---

void Tfmain::ClearDevices() {
  ui_->ListView1->clear();
  deviceColumns_->Reset();
}

void Tfmain::AddDevice(const protocol::TDeviceRow& row) {
  auto* item = new QTreeWidgetItem(ui_->ListView1);
  const std::string* fields[] = {&row.name, &row.mac, &row.ip, &row.host, &row.hardware, &row.firmware};
  for (int i = 0; i < 6; ++i) {
    item->setText(i, Q(*fields[i]));
    item->setToolTip(i, Q(*fields[i]));
  }
  item->setData(0, Qt::UserRole, Q(row.Identifier()));
  if (deviceSortColumn_ >= 0) SortDeviceList(-1);
  deviceColumns_->FitRow(*item);
  // The device asked for again after an apply may just have come back.
  if (!redownloadId_.empty()) QTimer::singleShot(0, this, [this] { DownloadAgain(); });
}

void Tfmain::ShowStatusPanel(const protocol::TStatusPanel& panel) {
  ui_->statuslbl->setText(Q(panel.text));
  QPalette palette = ui_->statuslbl->palette();
  // The desktop's own text colour: black would vanish on a dark theme.
  const QPalette& desktop = ui_->Panel4->palette();
  palette.setColor(QPalette::WindowText,
                   panel.isError ? ErrorTextColour(desktop) : desktop.color(QPalette::WindowText));
  ui_->statuslbl->setPalette(palette);
  ui_->ProgressBar1->setVisible(panel.progressVisible);
  ui_->authgroupbox->setVisible(panel.loginBoxVisible);
  ui_->errokbtn->setVisible(panel.errorOkVisible);
  ui_->errgetlogbtn->setVisible(false);
  ui_->Panel4->setVisible(panel.visible);
  if (panel.visible) ui_->Panel4->raise();
  if (panel.loginBoxVisible) ui_->Edit1->setFocus();
  SetConfigurationCommandsEnabled(!panel.loginBoxVisible);
  ArmTimeoutTimer();
  ScheduleBusyUpdate();
}

void Tfmain::ScheduleBusyUpdate() {
  QTimer::singleShot(0, this, [this] {
    if (exchange_ != nullptr) busy_->Update(exchange_->DownloadStage(), exchange_->ApplyStage(), exchange_->Texts());
  });
}

void Tfmain::SetConfigurationCommandsEnabled(bool enabled) {
  ui_->ConfigLoadFilesMnItm->menuAction()->setEnabled(enabled);
  ui_->LoadFilesMnItm->setEnabled(enabled);
  ui_->LoadFileMnItm->setEnabled(enabled);
  ui_->ConfigCloseMnItm->setEnabled(enabled);
}

void Tfmain::SetStatusBarText(int panel, const std::string& text) {
  if (panel >= 0 && panel < 2) statusPanels_[panel]->setText(Q(text));
}

void Tfmain::SetCaption(const std::string& caption) {
  SetCaption(std::string_view(caption));
  // An apply ends with the caption of no device: the moment to say it worked.
  NoticeApplyFinished();
}

void Tfmain::SetEnabled(protocol::TViewControl control, bool enabled) {
  switch (control) {
    case protocol::TViewControl::SaveButton:
      if (enabled) TakeDeviceSide();
      ui_->savebtn->setEnabled(enabled);
      ui_->ConfigSendFilesMnItm->setEnabled(enabled);
      UpdateRestoreCommand();
      break;
    case protocol::TViewControl::DeviceCommandsButton:
      ui_->BitBtn6->setEnabled(enabled);
      break;
    case protocol::TViewControl::Editor:
      ui_->TreeView1->setEnabled(enabled);
      ui_->Panel3->setEnabled(enabled);
      break;
  }
  ScheduleBusyUpdate();
}

void Tfmain::ShowMessage(const std::string& text) { Prompts().ShowMessage(this, Caption(), Q(text)); }

void Tfmain::WriteDebugLog(const std::string& line) {
  if (debugIsOn_) ui_->Memo1->appendPlainText(Q(line));
}

void Tfmain::SetDeviceIcons(std::string_view png) {
  QImage strip;
  if (!strip.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG")) return;
  ImageList1.clear();
  const int side = strip.width();
  for (int i = 0; i < 10 && (i + 1) * side <= strip.height(); ++i) {
    ImageList1.push_back(QPixmap::fromImage(strip.copy(0, i * side, side, side)));
  }
}

// --- IConfigurationView ---

void Tfmain::ShowStatus(std::string_view text) { statusPanels_[1]->setText(Q(text)); }

void Tfmain::ShowMessage(std::string_view text) { Prompts().ShowMessage(this, Caption(), Q(text)); }

void Tfmain::SetCaption(std::string_view caption) {
  loadedName_ = LoadedNameOf(Q(caption));
  UpdateCaption();
}

void Tfmain::EnableDeviceCommands() { ui_->BitBtn6->setEnabled(true); }

void Tfmain::ClearExchangeStatus() { ui_->statuslbl->clear(); }

void Tfmain::ClearEditor() {
  ui_->ScrollBox1->hide();
  panel_->Reset();
  tree_->Clear();
  for (QPushButton* button : {ui_->BitBtn4, ui_->BitBtn5, ui_->BitBtn7, ui_->BitBtn8, ui_->BitBtn9}) {
    button->setEnabled(false);
  }
}

void Tfmain::BuildTree(TYAMLFile& file) {
  tree_->BuildTree(file);
  // Every load builds the tree of each file it read: what is loaded now is
  // what changes are counted against.
  deviceConfiguration_ = !localLoad_;
  if (localLoad_) deviceSide_.reset();
  if (!localLoad_ && !restoring_) deviceSidePending_ = true;
  if (!restoring_) restoredUnsent_ = false;
  baseline_.Take(set_);
  UpdateModifiedMarks();
  history_.Reset(set_);
  UpdateUndoCommands();
  sentUnconfirmed_ = false;
  UpdateCaption();
}

void Tfmain::RebuildTrees() {
  ClearEditor();
  tree_->RebuildTrees(set_.Files());
  UpdateCaption();
}

bool Tfmain::TreeIsEmpty() const { return tree_->IsEmpty(); }

void Tfmain::ClearShownPath() { panel_->Reset(); }

const std::string& Tfmain::ShownPath() const { return panel_->CurrentPath(); }

// The tick button and "Apply" in the pending-edits question: the same step,
// undone as one.
int Tfmain::ApplyPanelEdits() {
  const int errors = panel_->BitBtn5Click();
  RecordChange();
  return errors;
}

bool Tfmain::ConfirmPendingEdits(bool refillOnDiscard, TEditsPlace place) {
  if (panel_ == nullptr || !panel_->HasPendingEdits()) return true;
  const std::string* question = &windowTexts_.PendingEditsNode;
  if (place == TEditsPlace::Save) question = &windowTexts_.PendingEditsSave;
  if (place == TEditsPlace::Exit) question = &windowTexts_.PendingEditsExit;
  if (place == TEditsPlace::Leave) question = &windowTexts_.PendingEditsLeave;
  switch (Prompts().AskPendingEdits(this, Caption(), Q(*question))) {
    case TPendingEditsAnswer::Apply:
      return ApplyPanelEdits() == 0;
    case TPendingEditsAnswer::Discard:
      // Rows that still showed the dropped texts would not be what is saved.
      if (refillOnDiscard) panel_->ShowNodeInPanel(panel_->ShownTreeNode(), editor::TParamPanel::TShowMode::Full);
      return true;
    case TPendingEditsAnswer::Stay:
      break;
  }
  return false;
}

bool Tfmain::HasUnsavedWork() const {
  if (baseline_.Differs(set_) || restoredUnsent_) return true;
  // Sent, but the device refused it: the changes exist only here.
  return sentUnconfirmed_ && !set_.Files().empty() && exchange_->ApplyStage() == protocol::TApplyStage::Failed;
}

bool Tfmain::ConfirmLeavingConfiguration(TEditsPlace place) {
  if (!ConfirmPendingEdits(true, place)) return false;
  if (!HasUnsavedWork()) return true;
  const bool canSend = DeviceConfigurationLoaded() && ui_->savebtn->isEnabled();
  const QString send = canSend ? Q(windowTexts_.UnsavedWorkSend) : QString();
  switch (Prompts().AskUnsavedWork(this, Caption(), Q(windowTexts_.UnsavedWorkQuestion), send)) {
    case TUnsavedWorkAnswer::Send:
      // The window stays to show what the device answers.
      if (canSend) SendConfiguration();
      return false;
    case TUnsavedWorkAnswer::Save:
      return SaveConfiguration();
    case TUnsavedWorkAnswer::Discard:
      return true;
    case TUnsavedWorkAnswer::Stay:
      break;
  }
  return false;
}

// Every change of the current node and every click on a node lands here.
void Tfmain::ShowTreeNode(QTreeWidgetItem* node) {
  // Applying the pending edits runs check scripts, which may rebuild the tree.
  const editor::TTreePlace place = tree_->PlaceOf(node);
  if (!ConfirmPendingEdits()) {
    QTreeWidgetItem* shown = panel_->ShownTreeNode();
    tree_->SetCurrentNodeSilently(shown);
    // A mouse press goes on to select the node it hit once this returns.
    QTimer::singleShot(0, this, [this, shown] {
      if (panel_->ShownTreeNode() == shown) tree_->SetCurrentNodeSilently(shown);
    });
    return;
  }
  QTreeWidgetItem* again = tree_->FindPlace(place);
  // Rebuilt: the node clicked is current again, or the one left stays shown.
  if (again != nullptr && again != node) tree_->SetCurrentNodeSilently(again);
  panel_->ShowNodeInPanel(again, editor::TParamPanel::TShowMode::Full);
  // Leaving a node may have applied its edits.
  RecordChange();
}

}  // namespace zkv::app
