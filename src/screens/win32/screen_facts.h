#pragma once
// What the search dialog's placement needs to know of the primary screen and the taskbar.
#include "screens/search_dialog_layout.h"

namespace search::win32 {

ScreenFacts ReadScreenFacts();

}  // namespace search::win32
