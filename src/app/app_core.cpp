/*
 * Joins the tray icon, the two hotkeys and the search dialog to one search engine and one worker,
 * with the desktop reached through the seams. Start reads the scrambling key, the directory and
 * then the settings and templates, which the click and hotkey handlers rely on. A click or press
 * is gathered into a state, a decision function picks the action, and the action opens a dialog or
 * hands over captured text. Searches leave through StartRun and come back through FinishRun.
 * SearchDialogFree and MarkedSearchFree, shared by these paths, hold back a second opening or
 * marked-text search until the first is done.
 */
#include "app/app_core.h"

#include <cctype>
#include <exception>
#include <utility>

#include "app/decisions.h"
#include "config/config_path.h"
#include "config/template_file.h"
#include "platform/files.h"

namespace app {

// The parameter is moved from by the first initializer, so the others read the member seams_. That
// needs seams_ declared ahead of search_ and worker_ in the class, since members are initialised
// in declaration order.
AppCore::AppCore(AppSeams seams)
    : seams_(std::move(seams)),
      search_(SearchSeams{seams_.shell, seams_.registry, seams_.clock, seams_.makePortClient, seams_.accountName,
                          seams_.resultsFolder}),
      worker_(seams_.clock, seams_.wakeWindowThread) {}

AppCore::~AppCore() = default;

// Fails when the key cannot be read or no usable configuration is found; a failed login does not
// make it fail. Until a load fills Settings again, KonfigurationClick takes the null pointer as no
// password set.
bool AppCore::Start() {
  SearchDialogFree = true;
  MarkedSearchFree = true;
  WindowShownOnce = false;
  Config().ConfigDir.clear();
  Config().Settings.reset();

  std::string error;
  // The key has to come first: LoadConfiguration passes key_ on to search_.Load.
  if (!config::readScrambleKey(seams_.programDir, key_, error)) {
    seams_.dialogs.ShowMessage(error);
    return false;
  }
  if (!ResolveConfigDir(false)) return false;
  // Filling the storage-mask list logs the session in; its errors are not reported here. This is
  // start-up's one request for the list: the configuration pages show what it brought.
  search_.Connect(maskNamesFailure_);
  return true;
}

// With ask the dialog opens in any case and nothing is loaded. Without it the dialog opens only
// when the stored directory is empty or gone, and the configuration is loaded afterwards. A
// cancelled dialog still gives true under ask if the stored directory exists, so true does not
// mean that a new one was chosen.
bool AppCore::ResolveConfigDir(bool ask) {
  // A reference into the shared configuration: each change below, the clearing included, is at
  // once visible to the other methods.
  std::string& configDir = Config().ConfigDir;
  configDir = config::ConfiguredDirectory(seams_.programDir, seams_.registry);
  try {
    if (ask || configDir.empty() || !platform::DirectoryExists(configDir)) {
      // The dialog opens on the directory only when it exists, and leaves it so when cancelled.
      if (!platform::DirectoryExists(configDir)) configDir.clear();
      // The directory is tested again after the dialog, so a confirmed path that does not exist is
      // not stored; the check below then returns false.
      if (seams_.dialogs.SelectDirectory(kSelectDirectoryCaption, configDir) && platform::DirectoryExists(configDir))
        config::saveConfigPath(seams_.programDir, configDir);  // a failed store still uses the folder this run
    }
    if (configDir.empty() || !platform::DirectoryExists(configDir)) return false;
    // Added after the save, so saveConfigPath is given the path as the dialog left it.
    configDir = platform::WithTrailingDelimiter(configDir);
    if (!ask) return LoadConfiguration();
    return true;
  } catch (const std::exception& e) {
    // Also takes what LoadConfiguration throws, so a configuration that cannot be loaded ends in a
    // message and false instead of leaving Start by an exception.
    seams_.dialogs.ShowMessage(e.what());
    return false;
  }
}

bool AppCore::LoadConfiguration() {
  // A copy, so that the directory can be put back after Load, whatever Load does to ConfigDir.
  const std::string configDir = Config().ConfigDir;
  std::string error;
  // ConfigureSession runs only after a successful Load. Both write to the same error text, so one
  // message covers whichever failed.
  if (!search_.Load(configDir, key_, error) || !search_.ConfigureSession(error)) {
    seams_.dialogs.ShowMessage(error);
    return false;
  }
  Config().ConfigDir = configDir;
  const config::TGlobalSettings& settings = *Config().Settings;
  // The stored switches go through the same handlers as a click on the check box, which sets the
  // flag to the value it already has and registers the key.
  if (settings.GetHotKeyActive()) CB_HKActiveClick(true);
  if (settings.GetHotKeyActiveWild()) CB_HKActiveWildClick(true);
  const std::vector<TemplateNode*> nodes = Config().Templates.InTreeOrder();
  // The first node in tree order, or null without templates; null keeps the tray click from
  // rebuilding its menu.
  selectedNode_ = nodes.empty() ? nullptr : nodes.front();
  return true;
}

// --- hotkeys -----------------------------------------------------------------------------------------

void AppCore::RegisterHotkey(HotkeyId hotkey, char letter) {
  bool registered = false;
  // An exception counts as a refused registration. The outcome is kept only in the flag of the
  // hotkey concerned; no message is shown and the setting stays as it is.
  try {
    registered = seams_.hotkeys.Register(hotkey, letter);
  } catch (...) {
    registered = false;
  }
  (hotkey == HotkeyId::Plain ? hotKeyRegistered_ : hotKeyWildRegistered_) = registered;
}

// Errors are dropped, so callers may release without asking whether the key is held. The
// registered flag is left to them: they clear it or let RegisterHotkey overwrite it.
void AppCore::ReleaseHotkey(HotkeyId hotkey) {
  try {
    seams_.hotkeys.Release(hotkey);
  } catch (...) {
  }
}

void AppCore::CB_HKActiveClick(bool checked) {
  config::TGlobalSettings& settings = *Config().Settings;
  if (checked) {
    settings.SetHotKeyActive(true);
    ReleaseHotkey(HotkeyId::Plain);
    // at(0) throws for an empty letter; during loading, ResolveConfigDir turns that into a message
    // and a false return.
    RegisterHotkey(HotkeyId::Plain, settings.GetHotKeyValue().at(0));
  } else {
    ReleaseHotkey(HotkeyId::Plain);
    settings.SetHotKeyActive(false);
    hotKeyRegistered_ = false;
  }
}

void AppCore::CB_HKActiveWildClick(bool checked) {
  config::TGlobalSettings& settings = *Config().Settings;
  if (checked) {
    settings.SetHotKeyActiveWild(true);
    ReleaseHotkey(HotkeyId::Wild);
    // The setting is stored as a char16_t while Register takes a char; the letters A to Z that
    // CB_HK_ABCWildChange stores come through the cast unchanged.
    RegisterHotkey(HotkeyId::Wild, static_cast<char>(settings.GetHotKeyValueWild()));
  } else {
    ReleaseHotkey(HotkeyId::Wild);
    settings.SetHotKeyActiveWild(false);
    hotKeyWildRegistered_ = false;
  }
}

void AppCore::CB_HK_ABCChange(char letter) {
  // The old letter is given up before the new one is requested under the same id.
  ReleaseHotkey(HotkeyId::Plain);
  Config().Settings->SetHotKeyValue(std::string(1, letter));
  RegisterHotkey(HotkeyId::Plain, letter);
}

// Returns the letter now in force, for the caller to show. "q" stores and returns 'Q'; "", "7" and
// "ab" change nothing and return the stored letter, with the hotkey left registered as it was.
char AppCore::CB_HK_ABCWildChange(const std::string& text) {
  config::TGlobalSettings& settings = *Config().Settings;
  // The casts are needed because isalpha is undefined for negative char values. The bound of 0x80
  // shuts out single-byte letters that a locale may count as alphabetic; an umlaut in UTF-8
  // already fails on its size of two.
  const bool isLetter = text.size() == 1 && std::isalpha(static_cast<unsigned char>(text[0])) &&
                        static_cast<unsigned char>(text[0]) < 0x80;
  if (!isLetter) return static_cast<char>(settings.GetHotKeyValueWild());
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  ReleaseHotkey(HotkeyId::Wild);
  settings.SetHotKeyValueWild(static_cast<char16_t>(letter));
  RegisterHotkey(HotkeyId::Wild, letter);
  return letter;
}

// --- the hotkey press --------------------------------------------------------------------------------

void AppCore::WMHotKey(HotkeyId hotkey) {
  try {
    // The template of the program in front, else the default one.
    TemplateNode* hotkeyNode = Config().Templates.TemplateForProgram(seams_.capture.ForegroundProgram());
    const config::TGlobalSettings& settings = *Config().Settings;
    const HotkeyState state{hotkeyNode != nullptr, seams_.screens.SearchDialogShowing(), settings.GetHotKeySMMT(),
                            SearchDialogFree, SearchRunning()};
    // The cases below that use hotkeyNode do not test it; they rely on DecideHotkey answering
    // ReportNoDefaultTemplate when the state says there is no template.
    switch (DecideHotkey(hotkey, state)) {
      case HotkeyAction::ReportNoDefaultTemplate:
        seams_.dialogs.MessageDlg(kNoDefaultTemplateMessage, BoxType::Information, BoxButtons::Ok);
        return;
      case HotkeyAction::BringDialogToFront:
        seams_.screens.BringSearchDialogToFront();
        return;
      case HotkeyAction::OpenSearchDialog:
        OpenSearchDialog(*hotkeyNode);
        return;
      case HotkeyAction::Nothing:
        return;
      case HotkeyAction::Capture:
        break;
    }
    const auto bound = hotkey == HotkeyId::Plain ? kPlainCaptureWait : kWildCaptureWait;
    const ClipboardRead read = CaptureMarkedText(seams_.capture, seams_.clock, bound, settings.GetRestoreClipboard());
    // Both conditions are needed: a search started through RunSearch does not lower
    // MarkedSearchFree, and a handed-over text lowers it before its run has begun.
    switch (DecideAfterCapture(read.state, MarkedSearchFree && !SearchRunning())) {
      case CaptureAction::ReportNoText:
        seams_.dialogs.MessageDlg(hotkey == HotkeyId::Plain ? kNoTextMessage : kNoTextWildMessage, BoxType::Information,
                                  BoxButtons::Ok);
        return;
      case CaptureAction::Nothing:
        return;
      case CaptureAction::Search:
        break;
    }
    const std::string text = SearchTextOf(hotkey, read.text, settings.GetHotKeyWildcard(), settings.GetHotKeySetWild());
    // The flags go down before the call, so that whatever raises them during it is not overwritten
    // afterwards. Only the plain hotkey claims the dialog; its earlier value is kept for the case
    // of a refusal, so a flag that was already down stays down.
    const bool dialogFree = SearchDialogFree;
    if (hotkey == HotkeyId::Plain) SearchDialogFree = false;
    MarkedSearchFree = false;
    if (!seams_.screens.SearchMarkedText(hotkeyNode->SharedTemplate(), text)) {
      // No dialog took the search, so nothing would ever set the flags again.
      SearchDialogFree = dialogFree;
      MarkedSearchFree = true;
    }
  } catch (...) {
    // Errors of the hotkey handler end it without a message.
  }
}

void AppCore::OpenSearchDialog(TemplateNode& node) {
  // Lowered before the call, so that a dialog closed while it is still being shown leaves the flag
  // raised. Otherwise it stays down until SearchDialogClosed or FormShow.
  SearchDialogFree = false;
  // Without a dialog to take the opening nothing would ever set the flag again.
  if (!seams_.screens.ShowSearchDialog(node.SharedTemplate())) SearchDialogFree = true;
}

// --- the tray icon -----------------------------------------------------------------------------------

void AppCore::TrayIcon_VistrelClick(bool shiftDown) {
  try {
    TemplateNode* defaultNode = Config().Templates.DefaultTemplate();
    const TrayState state{SessionConnected(),     shiftDown,        seams_.screens.SearchDialogShowing(),
                          defaultNode != nullptr, SearchDialogFree, SearchRunning()};
    switch (DecideTrayClick(state)) {
      case TrayAction::Nothing:
        return;
      case TrayAction::BringDialogToFront:
        seams_.screens.BringSearchDialogToFront();
        return;
      case TrayAction::OpenSearchDialog:
        OpenSearchDialog(*defaultNode);
        return;
      case TrayAction::ShowTemplateMenu:
        break;
    }
    // Without a selected template the menu keeps the entries of its last build.
    if (selectedNode_) templateMenu_ = TemplateMenuEntries(Config().Templates);
    if (templateMenu_.empty()) return;
    // The answer is an index into templateMenu_, so the list must stay unchanged until
    // TemplateMenuItemClick has looked it up. No value means that nothing was chosen.
    const std::optional<std::size_t> chosen = seams_.screens.ShowTemplateMenu(templateMenu_);
    if (chosen) TemplateMenuItemClick(*chosen);
  } catch (const std::exception& e) {
    seams_.dialogs.ShowMessage(std::string(kTrayClickErrorPrefix) + e.what());
  }
}

void AppCore::TemplateMenuItemClick(std::size_t entry) {
  try {
    // The dialog is busy with the running search, whose session the opening would need.
    if (entry >= templateMenu_.size() || SearchRunning()) return;
    const std::string path = templateMenu_[entry].nodePath;
    const std::string file = config::TemplateFilePath(Config().ConfigDir, path);
    // The menu is built from the templates in memory, so an entry can be without a file, for
    // instance when the file was removed since.
    if (!platform::FileExists(file)) {
      seams_.dialogs.ShowMessage("Kine entsprechende Datei für: " + path + ".xml gefunden!");
      return;
    }
    // A template object of its own, read from the file: unsaved changes of the editor are not in it.
    seams_.screens.ShowSearchDialog(std::make_shared<config::TClassification>(file));
  } catch (const std::exception& e) {
    seams_.dialogs.ShowMessage(std::string(kTemplateMenuErrorPrefix) + e.what());
  }
}

void AppCore::KonfigurationClick() {
  // Without loaded settings there is no password to compare with, so the configuration window
  // opens directly and stays reachable after a failed start.
  const std::string password = Config().Settings ? Config().Settings->GetAdminPasswort() : "";
  if (password.empty()) {
    seams_.screens.ShowConfigurationWindow();
    return;
  }
  const PasswordAnswer answer = seams_.dialogs.AskPassword();
  // Chosen again while the prompt is open: the prompt came to the front, and its own answer decides.
  if (answer.alreadyOpen) return;
  // An answer without an entry gets the same message as a wrong password.
  if (answer.entered && *answer.entered == password)
    seams_.screens.ShowConfigurationWindow();
  else
    seams_.dialogs.MessageDlg(kWrongPasswordMessage, BoxType::Error, BoxButtons::Ok);
}

void AppCore::FormShow() {
  SearchDialogFree = true;
  WindowShownOnce = true;
}

// Releases both keys whatever the flags say, since a release of a key that is not held does no
// harm to the caller.
void AppCore::FormDestroy() {
  ReleaseHotkey(HotkeyId::Plain);
  ReleaseHotkey(HotkeyId::Wild);
  hotKeyRegistered_ = false;
  hotKeyWildRegistered_ = false;
}

// --- the search --------------------------------------------------------------------------------------

std::vector<search::SearchField> AppCore::BuildSearchFields(config::TClassification& searchTemplate) {
  return search_.BuildSearchFields(searchTemplate);
}

// The closure owns the fields and a share of the template, so both outlive the caller while the
// worker uses them.
bool AppCore::RunSearch(std::shared_ptr<config::TClassification> searchTemplate,
                        std::vector<search::SearchField> fields, platform::WindowHandle owner, SearchEnded ended) {
  return StartRun(
      [this, searchTemplate, fields = std::move(fields)](search::RunControl& control) {
        return search_.Run(*searchTemplate, fields, BrowserHandOff{.open = false}, &control);
      },
      owner, std::move(ended));
}

// Only one search runs at a time: while one does, the call returns false and its ended is not
// called.
bool AppCore::StartRun(std::function<search::SearchRunResult(search::RunControl&)> run, platform::WindowHandle owner,
                       SearchEnded ended) {
  if (SearchRunning()) return false;
  // Noted before the run starts, because the run works on the session and may change its state.
  connectedAtRunStart_ = Session().Connected;
  // The run only names what goes to the browser; the window thread opens it when the run is handed back.
  const bool started = worker_.Start(std::move(run), [this, owner, ended = std::move(ended)](SearchRunEnd end) {
    FinishRun(std::move(end), owner, ended);
  });
  // Reported only for a run that really began; FinishRun sends the matching false.
  if (started && seams_.searchRunningChanged) seams_.searchRunningChanged(true);
  return started;
}

// Passes on one of three endings: a cancelled run as a blank result without an error, a failed run
// with its error and no browser, and a successful one after its hits were handed to the browser.
void AppCore::FinishRun(SearchRunEnd end, platform::WindowHandle owner, const SearchEnded& ended) {
  if (seams_.searchRunningChanged) seams_.searchRunningChanged(false);
  search::SearchRunResult result = std::move(end.result);
  std::exception_ptr error = end.error;
  if (end.cancelled) {
    // Whatever the run got to, the user asked for nothing of it.
    result = search::SearchRunResult{};
    result.outcome = search::SearchOutcome::Cancelled;
    error = nullptr;
  } else if (!error && !result.opened.empty()) {
    try {
      search_.OpenInBrowser(result.opened, owner);
    } catch (const std::exception& e) {
      // The search itself succeeded, so a browser failure goes into the result and error stays
      // null; callers still take their success path.
      search::SetBrowserError(result, e.what());
    }
  }
  MarkedSearchFree = true;  // however the run ends, the next marked-text search may start
  // Called last, since the callback may show a message box and the flag must not wait for it. An
  // empty callback is allowed.
  if (ended) ended(result, error);
}

void AppCore::ShowRunMessage(const search::SearchRunResult& result) {
  switch (result.messageKind) {
    case search::MessageKind::Plain:
      seams_.dialogs.ShowMessage(result.message);
      break;
    case search::MessageKind::Information:
      seams_.dialogs.MessageDlg(result.message, BoxType::Information, BoxButtons::Ok);
      break;
    case search::MessageKind::None:
      break;
  }
}

void AppCore::ReportNoFields() {
  seams_.dialogs.MessageDlg(kNoFieldBuiltMessage, BoxType::Information, BoxButtons::Ok);
}

// Raises both flags because a search by the plain hotkey lowers both.
void AppCore::SearchDialogClosed() {
  SearchDialogFree = true;
  MarkedSearchFree = true;
}

// Wraps the caller's callback so that messages are shown before it runs. An error is not shown
// here but passed on to ended.
bool AppCore::SearchText(std::shared_ptr<config::TClassification> searchTemplate, const std::string& text,
                         platform::WindowHandle owner, SearchEnded ended) {
  return StartRun(
      [this, searchTemplate, text](search::RunControl& control) {
        return search_.SearchText(*searchTemplate, text, BrowserHandOff{.open = false}, &control);
      },
      owner,
      [this, ended = std::move(ended)](const search::SearchRunResult& result, std::exception_ptr error) {
        // The template gave no field to search with, so no dialog will report its closing later;
        // the flags are raised here in its place.
        if (!error && result.outcome == search::SearchOutcome::NoFields) {
          ReportNoFields();
          SearchDialogClosed();
        } else if (!error) {
          ShowRunMessage(result);
        }
        if (ended) ended(result, error);
      });
}

}  // namespace app
