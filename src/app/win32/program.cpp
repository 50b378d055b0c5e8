#include "app/win32/program.h"

#include "app/win32/resources/resource_ids.h"
#include "app/win32/window_helpers.h"
#include "ix/port_client.h"
#include "platform/account.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/user_folder.h"

namespace app {

HICON LoadProgramIcon() {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_VISTREL), IMAGE_ICON, 0, 0,
                                       LR_DEFAULTSIZE | LR_SHARED));
}

TrayProgram::TrayProgram(ProgramSetup setup) : registry_(platform::MakeRegistryReader()) {
  // The windows are made in Start, once the icon is loaded.
  if (!setup.makeSearchDialog)
    setup.makeSearchDialog = [this](AppCore& core, HWND mainWindow) {
      return MakeSearchDialog(core, mainWindow, icon_);
    };
  if (!setup.makeAboutBox)
    setup.makeAboutBox = [this](HWND mainWindow) { return MakeAboutBox(mainWindow, Shell(), clock_, icon_); };
  if (!setup.shell) ownShell_ = platform::MakeShellOpener();
  if (!setup.makePortClient) setup.makePortClient = [] { return ix::MakePortClient(platform::MakeHttpTransport()); };
  win32Dialogs_.SetPasswordPrompt([this]() { return passwordPrompt_ ? passwordPrompt_->Ask() : PasswordAnswer{}; });
  core_ = std::make_unique<AppCore>(AppSeams{
      .dialogs = setup.dialogs ? *setup.dialogs : win32Dialogs_,
      .screens = *this,
      .hotkeys = hotkeys_,
      .capture = setup.capture ? *setup.capture : win32Capture_,
      .shell = setup.shell ? *setup.shell : *ownShell_,
      .registry = *registry_,
      .clock = clock_,
      .makePortClient = setup.makePortClient,
      .accountName = [] { return platform::CurrentAccountName(); },
      .programDir = setup.programDir.empty() ? platform::ProgramDirectory() : setup.programDir,
      .resultsFolder = [] { return platform::UserResultsFolder(); },
      // From the worker: the main window's handle as it was made (before any search can start); the worker
      // is stopped before the window goes.
      .wakeWindowThread = [this] { PostMessageW(mainWindow_, ProgramMessages::kSearchEndedMessage, 0, 0); },
      .searchRunningChanged = [this](bool running) { SearchRunningChanged(running); },
  });
  messages_ = std::make_unique<ProgramMessages>(*core_, hotkeys_);
  editor_ = std::make_unique<TemplateEditor>(*core_, core_->DialogSeam());
  settings_ = std::make_unique<SettingsPage>(*core_, core_->DialogSeam(), *editor_);
  templateTree_ = std::make_unique<CoreTemplateTree>(*core_);
  main_ = std::make_unique<MainWindow>(*templateTree_);
  main_->onProgramMessage = [this](UINT message, WPARAM wParam, LPARAM lParam) {
    return messages_->Handle(message, wParam, lParam);
  };
  main_->onShown = [this] {
    ForceForegroundWindow(main_->Hwnd());
    core_->FormShow();
  };
  main_->onShowAboutBox = [this] { ShowAboutBox(); };
  // A search under way uses what the windows hand it and wakes the main window: it ends first.
  main_->onEnding = [this] { core_->StopSearch(); };
  messages_->end = [this] { main_->End(); };
  messages_->progressTick = [this] { ProgressTick(); };
  setup_ = std::move(setup);
  configPages_ = std::make_unique<ConfigPages>(*main_, *templateTree_, *editor_, *settings_);
  main_->onTemplateSelected = [this] { configPages_->TV_DocsChange(); };
  main_->onSave = [this] { configPages_->MI_SaveClick(); };
  main_->onDpiChanged = [this](unsigned dpi) { configPages_->MakePictures(dpi); };
}

TrayProgram::~TrayProgram() {
  core_->StopSearch();  // before any window goes
  progress_.reset();
  aboutBox_.reset();
  passwordPrompt_.reset();
  searchDialog_.reset();
  configPages_.reset();
}

bool TrayProgram::Start() {
  icon_ = LoadProgramIcon();
  if (!main_->Create(icon_)) return false;
  mainWindow_ = main_->Hwnd();
  messages_->Attach(main_->Hwnd(), icon_);
  win32Dialogs_.SetOwner(main_->Hwnd());
  win32Capture_.SetClipboardOwner(main_->Hwnd());
  hotkeys_.SetWindow(main_->Hwnd());
  // Every window exists before start-up can show a box: a box's message loop hands out hotkeys and
  // clicks, and a search they start needs its dialog.
  searchDialog_ = setup_.makeSearchDialog(*core_, main_->Hwnd());
  passwordPrompt_ = MakePasswordPrompt(main_->Hwnd());
  aboutBox_ = setup_.makeAboutBox(main_->Hwnd());
  progress_ = std::make_unique<ProgressWindow>(main_->Hwnd(), [this] {
    core_->CancelSearch();
    progress_->Close();  // the run may take a moment to stop; the user is done with it
  });
  if (!core_->Start()) return false;
  // The icon shows as soon as the configuration is read; the hidden configuration pages follow before
  // the first message is handled, so a click on the icon always finds them.
  messages_->AddTrayIcon();
  if (setup_.trayIconAdded) setup_.trayIconAdded();
  configPages_->Create();
  configPages_->Load();
  return true;
}

void TrayProgram::SearchRunningChanged(bool running) {
  // How often the progress is looked at while a search runs.
  constexpr UINT kProgressTickMs = 100;
  if (running) {
    SetTimer(main_->Hwnd(), ProgramMessages::kProgressTimer, kProgressTickMs, nullptr);
  } else {
    KillTimer(main_->Hwnd(), ProgramMessages::kProgressTimer);
    if (progress_) progress_->Close();
  }
  // The configuration window waits for the session while the run holds it, also when a box that was open
  // as the search began ends meanwhile (its handlers refuse as well).
  main_->HoldDisabled(running);
}

void TrayProgram::ProgressTick() {
  if (progress_ && core_->ProgressWindowDue()) progress_->ShowProgress(core_->SearchProgress());
}

bool TrayProgram::SearchDialogShowing() const { return searchDialog_ && searchDialog_->Showing(); }

void TrayProgram::BringSearchDialogToFront() {
  if (searchDialog_ && searchDialog_->Hwnd()) ForceForegroundWindow(searchDialog_->Hwnd());
}

bool TrayProgram::ShowSearchDialog(std::shared_ptr<config::TClassification> searchTemplate) {
  if (!searchDialog_) return false;
  searchDialog_->ShowSearchDialog(std::move(searchTemplate));
  return true;
}

bool TrayProgram::SearchMarkedText(std::shared_ptr<config::TClassification> searchTemplate, const std::string& text) {
  if (!searchDialog_) return false;
  searchDialog_->SearchMarkedText(std::move(searchTemplate), text);
  return true;
}

void TrayProgram::ShowConfigurationWindow() { main_->ShowConfiguration(); }

void TrayProgram::ShowAboutBox() {
  if (aboutBox_) aboutBox_->ShowModalBox();
}

std::optional<std::size_t> TrayProgram::ShowTemplateMenu(const std::vector<TemplateMenuEntry>& entries) {
  return messages_->ShowTemplateMenu(entries);
}

}  // namespace app
