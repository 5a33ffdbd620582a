// Tfmain: the configurator's main window. It owns the one configuration the
// tool works on and the conversation with the devices (transport, receiving
// thread, dispatcher, exchange), and shows both: it is the view of the
// protocol logic and of the configuration loaders, which never touch a widget.
#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/configuration_baseline.h"
#include "app/modified_marks.h"
#include "app/undo_history.h"
#include "compare/backup_store.h"
#include "compare/configuration_texts.h"
#include "compare/mac_address.h"
#include "app/user_prompts.h"
#include "app/window_texts.h"
#include "editor/object_requests.h"
#include "editor/tree_state.h"
#include "protocol/configuration_set.h"
#include "protocol/configuration_view.h"
#include "protocol/device_exchange.h"
#include "protocol/device_view.h"
#include "protocol/dispatcher.h"
#include "protocol/transport.h"
#include "protocol/udp_framing.h"
#include "protocol/udp_reader.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QTreeWidgetItem;

namespace Ui {
class Tfmain;
}

namespace zkv::editor {
class TConfigTree;
class TParamPanel;
}

namespace zkv::app {

class TQtMainThreadExecutor;
class TSaveConfForm;
class TFeditList;
class TLanguageMenu;
class TQtTranslations;
class TBusyIndicator;
class TDeviceListColumns;
class TRenameFrame;
class TWindowLayout;
class TUserSettings;

// What the program start decides; tests choose their own.
struct TWindowSettings {
  std::filesystem::path appDir;         // the program's folder: options.conf and the *.lng files
  std::filesystem::path workingFolder;  // a folder load's second place to look for configurator.yaml
  std::uint16_t port = protocol::kUdpPort;
  IUserPrompts* prompts = nullptr;      // nullptr: Qt's own dialogs
  std::filesystem::path userSettingsFile;  // empty: the user's own (~/.config/zkv-configurator/)
};

class Tfmain : public QMainWindow, public protocol::IDeviceView, public IConfigurationView {
  Q_OBJECT

 public:
  explicit Tfmain(TWindowSettings settings, QWidget* parent = nullptr);
  ~Tfmain() override;
  Tfmain(const Tfmain&) = delete;
  Tfmain& operator=(const Tfmain&) = delete;

  bool DebugIsOn() const { return debugIsOn_; }
  // The modal boxes and choosers, which the dialogs share.
  IUserPrompts& Prompts() const;
  const std::filesystem::path& AppDir() const { return settings_.appDir; }
  // The dialogs created at program start, after the main window.
  void SetDialogs(TFeditList* editList, TSaveConfForm* saveForm);

  // --- Commands (menu items and buttons) ---
  void rfrshbtnClick();
  void ListView1DblClick(QTreeWidgetItem* item);
  void ConfigRecvFilesMnItmClick();
  void savebtnClick();
  void authokbtnClick();
  void authcnclbtnClick();
  void errokbtnClick();
  void LoadFilesMnItmClick();
  void LoadFileMnItmClick();
  // The loads behind the menu items, the recent list and the command line;
  // false when nothing was loaded (the user stayed, or the load failed).
  bool LoadFolderFrom(const QString& folder);
  bool LoadProjectFrom(const QString& file);
  // A folder or a project file named at start (main_window_open.cpp).
  bool OpenPath(const QString& path);
  // The recent folders and projects, the newest first.
  QStringList RecentFiles() const;
  QMenu* RecentMenu() const { return recentMenu_; }
  // The selected rows of the device list, as tab-separated lines, to the clipboard.
  void CopyDeviceRows();
  // Asks for a file and writes the device list into it as CSV.
  void ExportDeviceList();
  void ConfigSaveFilesMnItmClick();
  void ConfigCloseMnItmClick();
  void savelogbtnClick();
  void AboutMnItmClick();
  void clsbtnClick();
  void SenderMenuClick(QAction* item);
  // Loads one of the device's backups into the editor; nothing is sent.
  void RestoreMnItmClick();
  // Hides the parameter panel, clears the tree and frees the configuration.
  void CloseConfiguration();
  // Chooses a language of the list by name, as ComboBox1Select does:
  // captions and status texts change at once.
  void ApplyLanguageFile(const std::string& languageName);
  // The file of the current language, which dialogs read when they open.
  std::filesystem::path CurrentLanguageFile() const;

  // --- Views of the engine ---
  void ClearDevices() override;
  void AddDevice(const protocol::TDeviceRow& row) override;
  void ShowStatusPanel(const protocol::TStatusPanel& panel) override;
  void SetStatusBarText(int panel, const std::string& text) override;
  void SetCaption(const std::string& caption) override;
  void SetEnabled(protocol::TViewControl control, bool enabled) override;
  void ShowMessage(const std::string& text) override;
  void WriteDebugLog(const std::string& line) override;
  void SetDeviceIcons(std::string_view png) override;

  void ShowStatus(std::string_view text) override;
  void ShowMessage(std::string_view text) override;
  void SetCaption(std::string_view caption) override;
  void EnableDeviceCommands() override;
  void ClearExchangeStatus() override;
  void ClearEditor() override;
  void BuildTree(TYAMLFile& file) override;
  bool TreeIsEmpty() const override;
  void ClearShownPath() override;
  // After a change of the model's structure: the panel cleared, the tree and
  // its map built again from every file, nothing selected.
  void RebuildTrees();
  editor::TConfigTree& Tree() { return *tree_; }
  editor::TParamPanel& Panel() { return *panel_; }
  // Where the panel's unapplied edits would be dropped; the question is
  // worded for each place.
  enum class TEditsPlace { Node, Save, Exit, Leave };
  // Before something drops the panel's unapplied edits: asks whether to
  // apply them, discard them or stay. False when the user stays (or an
  // apply failed validation). With `refillOnDiscard` the panel shows the
  // model again after a discard, for commands that leave the node shown.
  bool ConfirmPendingEdits(bool refillOnDiscard = false, TEditsPlace place = TEditsPlace::Node);
  // Applies the panel's edits and records the undo step; the number of rows refused.
  int ApplyPanelEdits();
  // Before the configuration is closed or replaced (Exit, a load, a
  // download): the panel's edits first, then changes that were neither sent
  // nor saved (send, save, discard or stay). True when it may go.
  bool ConfirmLeavingConfiguration(TEditsPlace place);
  // The caption names what is loaded and carries a "*" while it differs from
  // what was loaded, downloaded, saved or sent (main_window_caption.cpp).
  void UpdateCaption();
  // Whether the configuration holds changes not sent to the device it came
  // from nor saved since it was loaded.
  bool HasUnsavedWork() const;
  // Whether what is loaded is the package of the device being worked with,
  // not a folder or project loaded or a configuration closed since.
  bool DeviceConfigurationLoaded() const;

  // --- Structure of the configuration (main_window_objects.cpp) ---
  // Shows a menu built at run time; the default pops it up at the mouse.
  using PopupHandler = std::function<void(QMenu&)>;
  void SetPopup(PopupHandler handler) { popup_ = std::move(handler); }
  QMenu* PopupMenu1() const { return PopupMenu1_; }
  void BitBtn4Click();
  void BitBtn6Click();
  void BitBtn7Click();
  void BitBtn8Click();
  void BitBtn9Click();
  void AddMenuItemClick(const QString& itemName);
  // Adds the object the list editor hands over under the node the add menu
  // was opened for; 0 when it was added.
  std::int32_t AddObject(const editor::TDoAddParamS& request);
  void RenameOk();
  void RenameCancel();
  // Below the device list's header, whatever the splitters' places.
  void PlaceRenamePanel();
  // Undo and redo of the applied changes since the configuration was loaded
  // (the Edit menu, Ctrl+Z and Ctrl+Shift+Z, the buttons above the tree).
  void UndoClick();
  void RedoClick();
  // After anything that may have changed the configuration: a change makes
  // a new undo step.
  void RecordChange();
  TRenameFrame* RenameFrame() const { return renameFrame_; }
  // The row "-" button of the parameter panel, for the row of `path`.
  void DeleteParameter(const std::string& path);

  TConfigurationSet& Configuration() { return set_; }
  // What the device has, as bytes: what it sent, or what it confirmed
  // applying since. Nothing when what is loaded came from elsewhere.
  const std::optional<compare::TDeviceConfiguration>& DeviceSide() const { return deviceSide_; }
  const compare::TBackupSettings& BackupSettings() const { return backupSettings_; }
  QAction* RestoreMnItm() const { return RestoreMnItm_; }
  protocol::TDeviceExchange& Exchange() { return *exchange_; }
  const TBusyIndicator& Busy() const { return *busy_; }
  protocol::TDispatcher& Dispatcher() { return *dispatcher_; }
  protocol::TTransport& Transport() { return *transport_; }
  protocol::TUDPReader& Reader() { return *reader_; }
  // Whether the receiving thread has stopped (after close).
  bool ReceiverStopped() const { return receiverStopped_; }
  const std::vector<QPixmap>& DeviceIcons() const { return ImageList1; }
  const std::string& ShownPath() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void FormDestroy();
  void ConnectCommands();
  void FillSenderMenu();
  void ApplyDebugLayout();
  void ApplyLanguageFrom(const std::filesystem::path& file);
  // Re-arms TimeoutTimer for the exchange's download timeout, if one runs.
  void ArmTimeoutTimer();
  void StopReceiver();
  void ShowTreeNode(QTreeWidgetItem* node);
  QString Caption() const;
  // Downloads from the device of that identifier, looked up again in the
  // list: the questions before it run an event loop that may refill it.
  void DownloadFrom(const std::string& deviceId, bool fromMenu);
  // Close and the load items: nothing may replace the configuration while
  // the login box waits to send it.
  void SetConfigurationCommandsEnabled(bool enabled);
  void SendConfiguration();
  // The save dialog; true when it saved.
  bool SaveConfiguration();
  void InstallDebugLog();
  // What the user chose last time (main_window_settings.cpp).
  void RestoreUserSettings();
  void SaveUserSettings();
  void RememberRecent(const QString& path);
  void FillRecentMenu();
  void OpenRecent(const QString& path);
  void CreateRecentMenu();
  // The texts of what this window adds to the form's controls.
  void ApplyAddedTexts();
  // Sorting by a header click, Ctrl+C and the export (main_window_devices.cpp).
  void SetUpDeviceList();
  void SortDeviceList(int column);
  QList<QStringList> DeviceListRows(bool selectedOnly) const;
  // The filter box above the tree (main_window_filter.cpp).
  void SetUpTreeFilter();

  TWindowSettings settings_;
  std::unique_ptr<Ui::Tfmain> ui_;
  std::unique_ptr<TDialogPrompts> ownPrompts_;
  QLabel* statusPanels_[2] = {nullptr, nullptr};  // StatusBar1's two panels
  TBusyIndicator* busy_ = nullptr;                 // owned by the status bar
  TDeviceListColumns* deviceColumns_ = nullptr;    // owned by ListView1
  // The exchange changes its stage after it has told the view: the
  // indicator follows once the call is over.
  void ScheduleBusyUpdate();
  QTimer* TimeoutTimer = nullptr;
  std::vector<QPixmap> ImageList1;  // the device's icons
  bool debugIsOn_ = false;
  bool receiverStopped_ = false;
  TLanguageMenu* languageMenu_ = nullptr;  // owned by ComboBox1
  TWindowLayout* layout_ = nullptr;        // owned by the window
  std::unique_ptr<TUserSettings> userSettings_;
  // The device, folder or project file the caption names; empty: nothing.
  QString loadedName_;
  QMenu* recentMenu_ = nullptr;  // in ConfigMnItm
  QAction* exportListItem_ = nullptr;  // in NtWrkMnItm
  int deviceSortColumn_ = -1;  // -1: in the order the devices answered
  QTimer* filterTimer_ = nullptr;
  editor::TConfigTree* tree_ = nullptr;    // owned by TreeView1
  editor::TParamPanel* panel_ = nullptr;   // owned by the window
  TWindowTexts windowTexts_;
  std::unique_ptr<TQtTranslations> qtTranslations_;
  TConfigurationBaseline baseline_;
  // The changes were sent, but the device has not confirmed them yet.
  bool sentUnconfirmed_ = false;
  bool deviceConfiguration_ = false;
  // Set while the window itself loads a folder or a project.
  bool localLoad_ = false;
  bool debugLogInstalled_ = false;
  protocol::TExchangeTexts texts_;         // the "Messages" of the current language

  TFeditList* editList_ = nullptr;
  TSaveConfForm* saveForm_ = nullptr;

  void ConnectObjectCommands();
  void AddParameterItemClick(const QString& itemName);
  // The panel's texts, kept for the redraw after a parameter change.
  void KeepPanelValues();
  void ShowValidationError(const std::string& text);
  TYAMLFile* FindFile(std::string_view fileName) const;
  QMenu* PopupMenu1_ = nullptr;
  PopupHandler popup_;
  std::vector<editor::TDoAddParamS> AddRequests;
  // The node the last add menu was opened for.
  std::string addFileName_;
  std::string addPath_;
  TRenameFrame* renameFrame_ = nullptr;  // owned by Panel8 while shown
  std::string renameFileName_;
  std::string renamePath_;

  // --- The engineer's place across a rebuild (main_window_tree_place.cpp) ---
  // RebuildTrees, then the expanded nodes of `state` expanded again and
  // `select` (or, when it is gone, its nearest ancestor) made current and shown.
  void RebuildTreesAt(const editor::TTreeState& state, const editor::TTreePlace& select);
  // The parameters (leaves with a name) anywhere below `object`.
  static std::size_t ParameterCount(const TCatYAMLNestedObject& object);
  // Asks before the object of tree node `node` is deleted; true for Yes.
  bool ConfirmDeleteObject(const QTreeWidgetItem& node, const TCatYAMLNestedObject& object);

  // --- What differs from the baseline (main_window_marks.cpp) ---
  // Bold tree nodes and row labels where the configuration differs from
  // what was loaded, saved or sent.
  void UpdateModifiedMarks();
  TModifiedMarks marks_;

  // --- After Save and Apply (main_window_apply_result.cpp) ---
  // Before a send: the device whose confirmation is to be told.
  void WatchApply();
  // Whenever the exchange may have finished an apply.
  void NoticeApplyFinished();
  void AnnounceApplied(const std::string& deviceId);
  // Downloads from the device the engineer asked for again, once it is listed.
  void DownloadAgain();
  std::string appliedDeviceId_;
  std::string redownloadId_;

  // --- Undo and redo (main_window_undo.cpp) ---
  void CreateUndoCommands();
  void UpdateUndoCommands();
  editor::TTreePlace CurrentPlace() const;
  void StepHistory(bool back);
  void RestoreSnapshot(TConfigurationSnapshot snapshot);
  TUndoHistory history_;
  QMenu* EditMnItm_ = nullptr;
  QAction* UndoMnItm_ = nullptr;
  QAction* RedoMnItm_ = nullptr;
  QPushButton* UndoBtn_ = nullptr;
  QPushButton* RedoBtn_ = nullptr;
  // --- What the device has, backups and restore (main_window_backups.cpp) ---
  void ConnectBackupCommands();
  void ApplyBackupTexts();
  // Enabled while a device's configuration is loaded.
  void UpdateRestoreCommand();
  // A new download: its device's MAC, and no device side until it loaded.
  void StartDeviceSide(const protocol::TDeviceRow& row);
  // Once the device's package has loaded in full.
  void TakeDeviceSide();
  void StoreDownloadBackup();
  // Validation, change set and backup before Save and Apply; what may be
  // sent, nothing when the send stops there.
  std::optional<compare::TConfigurationTexts> ReviewBeforeSend();
  std::optional<compare::TDeviceConfiguration> deviceSide_;
  // The configuration sent last, which the device has once it applied it.
  std::optional<compare::TConfigurationTexts> sentSide_;
  bool deviceSidePending_ = false;
  std::optional<compare::TMacAddress> deviceMac_;
  compare::TBackupSettings backupSettings_;
  QAction* RestoreMnItm_ = nullptr;
  // Set while a backup loads into the editor: it is not what the device has.
  bool restoring_ = false;
  // A backup was loaded and not sent since.
  bool restoredUnsent_ = false;

  // Declared in the order they are built; the receiving thread stops before
  // anything it hands messages to goes away.
  std::unique_ptr<TQtMainThreadExecutor> executor_;
  std::unique_ptr<protocol::TTransport> transport_;
  std::unique_ptr<protocol::TDispatcher> dispatcher_;
  TConfigurationSet set_;
  std::unique_ptr<protocol::TUDPReader> reader_;
  std::unique_ptr<protocol::TDeviceExchange> exchange_;
};

}  // namespace zkv::app
