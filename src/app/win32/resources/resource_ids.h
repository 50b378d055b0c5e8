#pragma once
// Ids of the tray program's resources, shared by the resource script and the code.
#define IDI_VISTREL 1
