#ifndef TAVROLO_APP_APPLICATIONINFO_H
#define TAVROLO_APP_APPLICATIONINFO_H

#include "productname.h"

// The name the game goes by: the title of its message boxes and of its package.
inline constexpr const char *applicationName = tavrolo::productName.data();
// The name of its menu entry and AppStream data; the build defines it from the project's.
inline constexpr const char *applicationId = TAVROLO_APPLICATION_ID;
// The version as the game writes it; the build defines it from the project's.
inline constexpr const char *applicationVersion = TAVROLO_DISPLAY_VERSION;

#endif
