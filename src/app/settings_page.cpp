/*
 * Moves values between the settings page's view, the settings in memory and the application core.
 * Load fills the view from the settings; after that each change handler updates the view and
 * passes the new value on, either straight to the settings or, for switching the hotkeys and
 * choosing their letters, through the core. Handlers that touch a hotkey's registration end with
 * ShowRegistration, which asks the core what is registered now. Connecting also refills the mask
 * box of the template editor, and saving writes the settings first and then the templates in tree
 * order.
 */
#include "app/settings_page.h"

#include <cctype>
#include <climits>

#include "app/app_core.h"
#include "app/configure_session.h"
#include "app/template_editor.h"
#include "app/template_list.h"

namespace app {

namespace {

// Position in the alphabet for a capital letter code, 'C' giving 2; anything else, small letters
// included, gives -1 for no choice.
int LetterIndex(int letterCode) { return letterCode >= 'A' && letterCode <= 'Z' ? letterCode - 'A' : -1; }

}  // namespace

void SettingsPage::Load() {
  view.configDir = core_.ConfigDir();
  config::TGlobalSettings* settings = core_.Settings();
  // Without settings only the directory is shown and the rest of the view keeps its values.
  if (!settings) return;
  view.ixUser = settings->GetIXUser();
  view.ixPasswort = settings->GetIXPasswort();
  view.ixWsdlLocation = settings->GetIXWSDLLocation();
  view.connected = core_.SessionConnected();
  const int maxDoc = settings->GetMaxFindDoc();
  // Brings the stored number into the range of the spin edit: one above kMaxDocMaximum is shown as
  // the maximum and, by the line below, also replaces the stored one.
  view.maxDoc = maxDoc < kMaxDocMinimum ? kMaxDocMinimum : maxDoc > kMaxDocMaximum ? kMaxDocMaximum : maxDoc;
  // The spin edit starts at 1; showing another value stores what it shows.
  if (view.maxDoc != kMaxDocMinimum) settings->SetMaxFindDoc(view.maxDoc);
  view.hotKeyActive = settings->GetHotKeyActive();
  const std::string letter = settings->GetHotKeyValue();
  view.hotKeyLetter = letter.empty() ? -1 : LetterIndex(static_cast<unsigned char>(letter[0]));
  view.markedText = settings->GetHotKeySMMT();
  view.hotKeyWildActive = settings->GetHotKeyActiveWild();
  view.hotKeyWildLetter = LetterIndex(settings->GetHotKeyValueWild());
  view.wildcard = settings->GetHotKeyWildcard();
  view.insertPosition = settings->GetHotKeySetWild();
  view.restoreClipboard = settings->GetRestoreClipboard();
  ShowRegistration();
}

void SettingsPage::ShowRegistration() {
  // A hotkey counts as registered only while it is also switched on in the view, so hotKeyActive
  // has to be set before this runs.
  view.hotKeyRegistered = view.hotKeyActive && core_.HotKeyRegistered();
  view.hotKeyWildRegistered = view.hotKeyWildActive && core_.HotKeyWildRegistered();
}

void SettingsPage::B_ConfigDirClick() {
  if (!core_.WindowShownOnce || core_.SearchRunning()) return;
  const std::string previous = core_.ConfigDir();
  if (!core_.ResolveConfigDir(true)) {
    // Without a usable directory the one in use stays: new templates and the results page need one.
    core_.SetConfigDir(previous);
  }
  // Read back from the core, so the view is right both after a new choice and after the return to
  // the previous directory.
  view.configDir = core_.ConfigDir();
}

void SettingsPage::B_IXConnectionClick() {
  config::TGlobalSettings* settings = core_.Settings();
  // A running search holds the session; the user connects again once it is over.
  if (!settings || core_.SearchRunning()) return;
  settings->SetIXUser(view.ixUser);
  settings->SetIXPasswort(view.ixPasswort);
  settings->SetIXWSDLLocation(view.ixWsdlLocation);
  ix::TElo& session = core_.Session();
  std::string ignored;
  // The three values above are already in the settings when this fails; only the login and the
  // mask names are skipped.
  if (!ConfigureSession(session, *settings, ignored)) return;
  session.Login(ignored);
  if (session.Connected) {
    session.KeepAlive();
    view.connected = true;
  } else {
    session.Login(ignored);
    view.connected = false;
  }
  if (!session.Connected) return;
  session.LoadMaskNames(ignored);
  TemplatePagesView& masks = editor_.view;
  // The names are appended below, so the old ones go first; the old index could point at a
  // different mask in the new list and is dropped too.
  masks.maskNames.clear();
  for (const ix::TMaskEntry& entry : session.MaskNames) masks.maskNames.push_back(entry.Name);
  masks.maskIndex = -1;
}

void SettingsPage::B_PasswortAendernClick() {
  config::TGlobalSettings* settings = core_.Settings();
  if (!settings || core_.SearchRunning()) return;
  // Checked before the old password: when both are wrong, the user hears only of the mismatch.
  if (view.newPassword != view.repeatPassword) {
    dialogs_.MessageDlg(kPasswordMismatchMessage, BoxType::Error, BoxButtons::Ok);
    return;
  }
  if (view.oldPassword != settings->GetAdminPasswort()) {
    dialogs_.MessageDlg(kOldPasswordWrongMessage, BoxType::Error, BoxButtons::Ok);
    return;
  }
  dialogs_.MessageDlg(kPasswordChangedMessage, BoxType::Information, BoxButtons::Ok);
  settings->SetAdminPasswort(view.newPassword);
}

void SettingsPage::SEdit_MaxDocChange(const std::string& text) {
  if (core_.SearchRunning()) return;
  view.maxDoc = SpinEditValue(text);
  if (config::TGlobalSettings* settings = core_.Settings()) settings->SetMaxFindDoc(view.maxDoc);
}

void SettingsPage::MI_SaveClick() {
  if (core_.SearchRunning()) return;
  bool reported = false;
  std::string error;
  // Cancel here ends the whole save before any template is written. After OK the templates are
  // still saved, but reported stays true and their failures show no further message.
  if (config::TGlobalSettings* settings = core_.Settings(); settings && !settings->Save(error)) {
    reported = true;
    if (dialogs_.MessageDlg(kSaveFailedPrefix + error, BoxType::Confirmation, BoxButtons::OkCancel) ==
        BoxAnswer::Cancel)
      return;
  }
  for (TemplateNode* node : core_.Templates().InTreeOrder()) {
    // Save stands first in the condition so that it runs for each template even after a failure
    // was reported; the other order would skip the remaining files. If the second of four
    // templates fails first and the user answers OK, the third and fourth are still written.
    if (node->Template().Save(error) || reported) continue;
    reported = true;
    if (dialogs_.MessageDlg(kSaveFailedPrefix + error, BoxType::Confirmation, BoxButtons::OkCancel) ==
        BoxAnswer::Cancel)
      return;
  }
}

void SettingsPage::CB_HKActiveClick(bool checked) {
  if (core_.SearchRunning()) return;
  view.hotKeyActive = checked;
  // The core switches the hotkey before ShowRegistration asks for its state; asked earlier, the
  // view would show the state before the click.
  core_.CB_HKActiveClick(checked);
  ShowRegistration();
}

void SettingsPage::CB_HKActiveWildClick(bool checked) {
  if (core_.SearchRunning()) return;
  view.hotKeyWildActive = checked;
  core_.CB_HKActiveWildClick(checked);
  ShowRegistration();
}

void SettingsPage::CB_HK_ABCChange(int index) {
  // Keeps the sum below within 'A' to 'Z': index 0 gives 'A' and 25 gives 'Z'.
  if (index < 0 || index >= 26 || core_.SearchRunning()) return;
  view.hotKeyLetter = index;
  core_.CB_HK_ABCChange(static_cast<char>('A' + index));
  ShowRegistration();
}

void SettingsPage::CB_HK_ABCWildChange(const std::string& text) {
  if (core_.SearchRunning()) return;
  // The view takes the letter the core returns, not the text typed; a result outside 'A' to 'Z'
  // shows as no letter.
  view.hotKeyWildLetter = LetterIndex(core_.CB_HK_ABCWildChange(text));
  ShowRegistration();
}

void SettingsPage::CB_HK_SMMTClick(bool checked) {
  if (core_.SearchRunning()) return;
  view.markedText = checked;
  if (config::TGlobalSettings* settings = core_.Settings()) settings->SetHotKeySMMT(checked);
}

void SettingsPage::CB_RestoreClipboardClick(bool checked) {
  if (core_.SearchRunning()) return;
  view.restoreClipboard = checked;
  if (config::TGlobalSettings* settings = core_.Settings()) settings->SetRestoreClipboard(checked);
}

void SettingsPage::LEdit_HotKeyWildZeichenChange(const std::string& text) {
  if (core_.SearchRunning()) return;
  view.wildcard = text;
  if (config::TGlobalSettings* settings = core_.Settings()) settings->SetHotKeyWildcard(text);
}

void SettingsPage::RGroup_HotKeyWildClick(int index) {
  if (core_.SearchRunning()) return;
  view.insertPosition = index;
  if (config::TGlobalSettings* settings = core_.Settings()) settings->SetHotKeySetWild(index);
}

}  // namespace app
