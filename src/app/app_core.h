#pragma once
// AppCore: what the main window owns for the whole run (configuration directory, settings, the Index
// server session, the template list, the hotkeys' state and the two guard flags) and the logic of its
// handlers: start-up, the hotkeys, the tray icon and its menus, the password gate, and the search the
// search dialog starts. It reaches the windows only through the dialog and screens seams, so all of it
// runs in tests without a window.
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/capture.h"
#include "app/configuration_loader.h"
#include "app/dialogs.h"
#include "app/hotkeys.h"
#include "app/screens.h"
#include "app/search_core.h"
#include "app/search_worker.h"
#include "app/template_menu.h"
#include "config/secure.h"
#include "ix/elo.h"
#include "ix/port.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "search/search_fields.h"
#include "search/search_run.h"

namespace app {

inline constexpr const char* kSelectDirectoryCaption = "Bitte wählen Sie ein Verzeichnis...";

// The system the core works against: the seams and what it needs to make its session.
struct AppSeams {
  Dialogs& dialogs;
  Screens& screens;
  HotkeyRegistrar& hotkeys;
  MarkedTextSource& capture;
  platform::ShellOpener& shell;
  const platform::RegistryReader& registry;
  const platform::Clock& clock;
  std::function<std::unique_ptr<ix::PortClient>()> makePortClient;
  std::function<std::string()> accountName;    // the account the program runs under
  std::string programDir;                      // the folder of the pointer file, with a trailing delimiter
  std::function<std::string()> resultsFolder;  // the searching user's folder for the results page
  // Called on the search worker when its run is over: the window thread is to call SearchHandBack.
  std::function<void()> wakeWindowThread;
  // Window thread: a search started (true) or was handed back (false), before anything of its end shows.
  std::function<void(bool running)> searchRunningChanged;
};

// What the window thread gets when a search is over: the run's result after the browser hand-off, or what
// escaped the run.
using SearchEnded = std::function<void(const search::SearchRunResult& result, std::exception_ptr error)>;

class AppCore {
 public:
  explicit AppCore(AppSeams seams);
  AppCore(const AppCore&) = delete;
  AppCore& operator=(const AppCore&) = delete;
  ~AppCore();

  // Start-up once the main window exists: checks the scrambling key, resolves the configuration
  // directory (pointer file, else an installation's ConfigDir in the registry, else the folder dialog), loads settings
  // and templates, registers the active hotkeys and logs the session in, loading the storage-mask list (a failed login
  // is not reported; its text is kept in MaskNamesFailure). False when the program has to end (a message was shown
  // where there is one to show).
  bool Start();
  // Why start-up could not load the storage-mask list ("" when it loaded).
  const std::string& MaskNamesFailure() const { return maskNamesFailure_; }

  // Finds the directory (pointer file, then the registry) and asks with the folder dialog when `ask` is
  // true or there is no existing directory; a choice is written to the pointer file; with `ask` false also loads the
  // configuration. False when there is no usable directory.
  bool ResolveConfigDir(bool ask);

  // --- handlers of the main window and the tray icon -------------------------------------------------
  void WMHotKey(HotkeyId hotkey);
  void TrayIcon_VistrelClick(bool shiftDown);
  // An entry of the template menu last shown (by its position in TemplateMenu()).
  void TemplateMenuItemClick(std::size_t entry);
  void KonfigurationClick();
  // The configuration window was shown.
  void FormShow();
  // The main window goes away: both hotkeys are released.
  void FormDestroy();

  // --- the hotkey settings (handlers of the settings page) ------------------------------------------
  void CB_HKActiveClick(bool checked);
  void CB_HKActiveWildClick(bool checked);
  // A letter "A".."Z" chosen for the plain hotkey: re-registers with it.
  void CB_HK_ABCChange(char letter);
  // A text chosen or typed in the wildcard letter box. One of the 26 letters (either case) becomes the
  // wildcard letter and is registered; any other text leaves letter and registration as they were.
  // Returns the letter the box shows afterwards.
  char CB_HK_ABCWildChange(const std::string& text);
  // The result of the last registration attempt (the status pictures).
  bool HotKeyRegistered() const { return hotKeyRegistered_; }
  bool HotKeyWildRegistered() const { return hotKeyWildRegistered_; }

  // --- the search dialog's side ---------------------------------------------------------------------
  // The dialog's fields for a template (loads the mask's lines from the session).
  std::vector<search::SearchField> BuildSearchFields(config::TClassification& searchTemplate);
  // The search button: starts the search on the worker thread and returns at once. When it is over (see
  // SearchHandBack) the document or page goes to the browser (with `owner` as the shell's owner window),
  // marked-text searches are possible again and `ended` gets the result; a cancelled run opens nothing
  // and ends as Cancelled. False, and nothing happens, while another search runs.
  bool RunSearch(std::shared_ptr<config::TClassification> searchTemplate, std::vector<search::SearchField> fields,
                 platform::WindowHandle owner, SearchEnded ended);
  // The run's message box, if it has one.
  void ShowRunMessage(const search::SearchRunResult& result);
  // The message that a template has no field to search with.
  void ReportNoFields();
  // The dialog closed (or did not open): both guard flags are set again.
  void SearchDialogClosed();

  // A marked-text search without a window: `text` in every field of the template, then as RunSearch, and
  // the run's message is shown at its end; a template without fields is reported as the dialog reports
  // it. `ended` may be empty. False while another search runs.
  bool SearchText(std::shared_ptr<config::TClassification> searchTemplate, const std::string& text,
                  platform::WindowHandle owner, SearchEnded ended = nullptr);

  // --- the search on the worker thread --------------------------------------------------------------
  // True from the start of a search until its end is handed back. Meanwhile the run owns the session:
  // nothing on the window thread touches it, and no search dialog opens.
  bool SearchRunning() const { return worker_.Running(); }
  // The window thread's answer to wakeWindowThread: the finished run's end is shown.
  void SearchHandBack() { worker_.HandBack(); }
  // The progress window's "Abbrechen", and the search dialog closed during its search.
  void CancelSearch() { worker_.Cancel(); }
  // The program ends: a search under way is cancelled and waited for, and its end is dropped. Afterwards
  // no thread of the search uses anything of the program's.
  void StopSearch() { worker_.Stop(); }
  bool ProgressWindowDue() const { return worker_.ProgressWindowDue(); }
  search::RunProgress SearchProgress() const { return worker_.Progress(); }
  // Whether the session is logged in, as far as the window thread may know while a run holds it.
  bool SessionConnected() { return SearchRunning() ? connectedAtRunStart_ : Session().Connected; }

  // --- state ----------------------------------------------------------------------------------------
  const std::string& ConfigDir() const { return search_.Config().ConfigDir; }
  // Puts a directory back in use (the settings page keeps the old one when no new one could be chosen).
  void SetConfigDir(std::string dir) { search_.Config().ConfigDir = std::move(dir); }
  // The dialog seam the core shows its boxes through; the configuration window's handlers use it too.
  Dialogs& DialogSeam() { return seams_.dialogs; }
  config::TGlobalSettings* Settings() const { return search_.Config().Settings.get(); }
  ix::TElo& Session() { return search_.Session(); }
  TemplateList& Templates() { return search_.Config().Templates; }
  // The template list's selected node (the first one after start-up); nullptr when none is selected.
  TemplateNode* SelectedNode() const { return selectedNode_; }
  void SelectNode(TemplateNode* node) { selectedNode_ = node; }
  // The entries of the template menu as last built.
  const std::vector<TemplateMenuEntry>& TemplateMenu() const { return templateMenu_; }

  bool SearchDialogFree = true;  // the search dialog may be opened
  bool MarkedSearchFree = true;  // a marked-text search may start
  bool WindowShownOnce = false;  // the configuration window has been shown

 private:
  bool LoadConfiguration();
  void RegisterHotkey(HotkeyId hotkey, char letter);
  void ReleaseHotkey(HotkeyId hotkey);
  void OpenSearchDialog(TemplateNode& node);
  Configuration& Config() { return search_.Config(); }
  bool StartRun(std::function<search::SearchRunResult(search::RunControl&)> run, platform::WindowHandle owner,
                SearchEnded ended);
  void FinishRun(SearchRunEnd end, platform::WindowHandle owner, const SearchEnded& ended);

  AppSeams seams_;
  config::ScrambleKey key_ = config::ScrambleKey::BuiltIn();
  SearchCore search_;
  TemplateNode* selectedNode_ = nullptr;
  std::vector<TemplateMenuEntry> templateMenu_;
  std::string maskNamesFailure_;
  bool hotKeyRegistered_ = false;
  bool hotKeyWildRegistered_ = false;
  bool connectedAtRunStart_ = false;
  SearchWorker worker_;  // last: a run in progress is stopped before what it uses goes away
};

// The message texts the core shows.
inline constexpr const char* kNoDefaultTemplateMessage = "Es wurde keine \"default Suchvorlage\" gesetzt!\"";
inline constexpr const char* kNoTextMessage = "Es kann nur Text zur suche verwendet werden!";
inline constexpr const char* kNoTextWildMessage = "Es kann nur Text zur suche verwendet werden!\"";
inline constexpr const char* kWrongPasswordMessage = "Falsches Passwort!";
inline constexpr const char* kTrayClickErrorPrefix = "Es ist ein Fehler aufgetreten. -> OnClickTryIcon \r\n";
inline constexpr const char* kTemplateMenuErrorPrefix = "Fehler beim erstellen der Suchmaske: \n\r";
inline constexpr const char* kAlreadyRunningMessage =
    "Diese Anwendung läuft bereits!\n\rUm Konflikte zu vermeiden, lässt sich nur eine Instanz zur Zeit ausführen.";

}  // namespace app
