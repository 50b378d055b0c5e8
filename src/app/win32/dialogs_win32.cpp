/*
 * Shows message boxes, typed question boxes and the folder dialog, and forwards the password
 * question to a callback. MessageDlg prefers a task dialog and falls back to the system message
 * box when the function is missing or its call fails. Both paths use the same button ids, so
 * AnswerOf turns either result into a BoxAnswer. The folder dialog runs between OLE set-up and
 * tear-down and writes the chosen path back into the caller's string.
 */
#include "app/win32/dialogs_win32.h"

#include <commctrl.h>
#include <objbase.h>
#include <ole2.h>
#include <shlobj.h>

#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "wingui/disabled_windows.h"

namespace app {

namespace {

using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// Task dialogs come with comctl32 version 6, which the program's manifest asks for; without it (an
// older system, a program without the manifest) the system message box stands in.
TaskDialogIndirectFn FindTaskDialog() {
  HMODULE comctl = GetModuleHandleW(L"comctl32.dll");
  if (!comctl) comctl = LoadLibraryW(L"comctl32.dll");
  if (!comctl) return nullptr;
  // The module handle is not released, so the returned pointer stays valid for the caller's
  // static. The step through void* converts between unlike function pointer types.
  return reinterpret_cast<TaskDialogIndirectFn>(reinterpret_cast<void*>(GetProcAddress(comctl, "TaskDialogIndirect")));
}

int ButtonId(BoxAnswer answer) {
  switch (answer) {
    case BoxAnswer::Ok:
      return IDOK;
    case BoxAnswer::Cancel:
      return IDCANCEL;
    case BoxAnswer::Yes:
      return IDYES;
    case BoxAnswer::No:
      return IDNO;
  }
  return IDOK;
}

std::vector<BoxAnswer> ButtonsOf(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::Ok:
      return {BoxAnswer::Ok};
    case BoxButtons::OkCancel:
      return {BoxAnswer::Ok, BoxAnswer::Cancel};
    case BoxButtons::YesNo:
      return {BoxAnswer::Yes, BoxAnswer::No};
  }
  return {BoxAnswer::Ok};
}

// A box closed without a button (Esc, the close box).
BoxAnswer ClosedAnswer(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::Ok:
      return BoxAnswer::Ok;
    case BoxButtons::OkCancel:
      return BoxAnswer::Cancel;
    case BoxButtons::YesNo:
      return BoxAnswer::No;
  }
  return BoxAnswer::Cancel;
}

BoxAnswer AnswerOf(int id, BoxButtons buttons) {
  // Only ids of buttons the box really has count as a press. Esc in a Yes/No task dialog returns
  // IDCANCEL, which matches neither button, so the answer is No; in an Ok box the same id gives
  // Ok. A failed message box returns 0 and takes this path too.
  for (BoxAnswer answer : ButtonsOf(buttons))
    if (ButtonId(answer) == id) return answer;
  return ClosedAnswer(buttons);
}

UINT MessageBoxFlags(BoxType type, BoxButtons buttons) {
  UINT flags = MB_SETFOREGROUND;
  flags |= type == BoxType::Information ? MB_ICONINFORMATION : type == BoxType::Error ? MB_ICONERROR : MB_ICONQUESTION;
  flags |= buttons == BoxButtons::Ok ? MB_OK : buttons == BoxButtons::OkCancel ? MB_OKCANCEL : MB_YESNO;
  return flags;
}

int CALLBACK SelectDirCB(HWND dialog, UINT message, LPARAM, LPARAM data) {
  // Open the dialog on the current directory.
  if (message == BFFM_INITIALIZED && data) SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, data);
  return 0;
}

}  // namespace

HWND Win32Dialogs::Owner() const {
  // GetActiveWindow sees only windows of the calling thread, so it is null while another program
  // is in front; owner_ then steps in.
  HWND active = GetActiveWindow();
  return active ? active : owner_;
}

void Win32Dialogs::ShowMessage(const std::string& text) {
  const std::wstring wide = platform::Utf8ToWide(text);
  const std::wstring caption = platform::Utf8ToWide(kApplicationTitle);
  MessageBoxW(Owner(), wide.c_str(), caption.c_str(), MB_OK | MB_SETFOREGROUND);
}

BoxAnswer Win32Dialogs::MessageDlg(const std::string& text, BoxType type, BoxButtons buttons) {
  const std::wstring content = platform::Utf8ToWide(text);
  const std::wstring caption = platform::Utf8ToWide(BoxCaption(type));
  // Looked up once, on the first call; a null result is kept as well, so later calls go straight
  // to the message box.
  static const TaskDialogIndirectFn taskDialog = FindTaskDialog();
  if (!taskDialog)
    return AnswerOf(MessageBoxW(Owner(), content.c_str(), caption.c_str(), MessageBoxFlags(type, buttons)), buttons);

  std::vector<std::wstring> texts;
  std::vector<TASKDIALOG_BUTTON> taskButtons;
  // All texts are stored before any pointer to them is taken: a growing vector may move its
  // strings, and a short string's characters move with it. The button structures hold only the
  // pointers, so texts must also outlive the dialog call.
  for (BoxAnswer answer : ButtonsOf(buttons)) texts.push_back(platform::Utf8ToWide(ButtonText(answer)));
  const std::vector<BoxAnswer> answers = ButtonsOf(buttons);
  for (size_t i = 0; i < answers.size(); ++i) taskButtons.push_back({ButtonId(answers[i]), texts[i].c_str()});

  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof(config);
  config.hwndParent = Owner();
  // Cancellation is allowed explicitly because Esc and the close box would otherwise be dead in a
  // box without a Cancel button.
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.pszWindowTitle = caption.c_str();
  config.pszContent = content.c_str();
  config.cButtons = static_cast<UINT>(taskButtons.size());
  config.pButtons = taskButtons.data();
  // Enter presses the first button: Ok or Yes.
  config.nDefaultButton = taskButtons.front().nButtonID;
  if (type == BoxType::Confirmation) {
    // Task dialogs have no question icon of their own; the system's is taken.
    config.dwFlags |= TDF_USE_HICON_MAIN;
    // hMainIcon and pszMainIcon share storage in the structure, so just one is set, and the flag
    // tells which. The system icon is shared and needs no DestroyIcon.
    config.hMainIcon = LoadIconW(nullptr, IDI_QUESTION);
  } else {
    config.pszMainIcon = type == BoxType::Information ? TD_INFORMATION_ICON : TD_ERROR_ICON;
  }
  int pressed = 0;
  if (FAILED(taskDialog(&config, &pressed, nullptr, nullptr)))
    pressed = MessageBoxW(Owner(), content.c_str(), caption.c_str(), MessageBoxFlags(type, buttons));
  return AnswerOf(pressed, buttons);
}

bool Win32Dialogs::SelectDirectory(const std::string& caption, std::string& directory) {
  // A folder that no longer exists is cleared in the caller's string, and stays cleared if the
  // user then cancels. An existing one is kept unless a new path is confirmed.
  if (!platform::DirectoryExists(directory)) directory.clear();
  IMalloc* allocator = nullptr;
  if (FAILED(SHGetMalloc(&allocator)) || !allocator) return false;
  std::vector<wchar_t> displayName(MAX_PATH, L'\0');
  const std::wstring title = platform::Utf8ToWide(caption);
  const std::wstring start = platform::Utf8ToWide(directory);

  // The new dialog style needs OLE on this thread.
  const HRESULT ole = OleInitialize(nullptr);
  BROWSEINFOW info{};
  info.hwndOwner = owner_;
  info.pidlRoot = nullptr;  // the desktop
  info.pszDisplayName = displayName.data();
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
  info.lpfn = &SelectDirCB;
  // Only the pointer is passed, so start has to live until the dialog returns; 0 makes the
  // callback leave the selection alone.
  info.lParam = start.empty() ? 0 : reinterpret_cast<LPARAM>(start.c_str());
  PIDLIST_ABSOLUTE chosen = nullptr;
  {
    // Modal like a window of the program: the others wait.
    const wingui::DisabledThreadWindows disabled;
    chosen = SHBrowseForFolderW(&info);
  }
  bool confirmed = false;
  if (chosen) {
    std::vector<wchar_t> path(32768, L'\0');
    // Fails for an item without a file system path, which then counts as not confirmed.
    if (SHGetPathFromIDListEx(chosen, path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT)) {
      directory = platform::WideToUtf8(path.data());
      confirmed = true;
    }
    // The item list comes from the shell's allocator and goes back to it, whether or not a path
    // was found.
    allocator->Free(chosen);
  }
  // S_FALSE, for a thread already initialized, counts as success and needs its matching call too.
  if (SUCCEEDED(ole)) OleUninitialize();
  allocator->Release();
  return confirmed;
}

PasswordAnswer Win32Dialogs::AskPassword() {
  if (!passwordPrompt_) return {};
  return passwordPrompt_();
}

}  // namespace app
