#pragma once
// What the search dialog's placement needs to know of the primary screen and the taskbar.
#include "screens/search_dialog_layout.h"

namespace screens::win32 {

search::ScreenFacts ReadScreenFacts();

}  // namespace screens::win32
