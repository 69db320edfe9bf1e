// The program's own window messages that travel as Qt events inside the process.
#pragma once

#include <QEvent>

#include "abi/ybc_framework.h"

namespace ybc {

// YBCM_REFRESHMIRROR: a page window renders into its mirror; its host renders every page.
inline const QEvent::Type kRefreshMirrorEvent = QEvent::Type(QEvent::User + YBCM_REFRESHMIRROR);
// YBCM_POPUPSYSMENU: the main window pops its system menu up at the mouse.
inline const QEvent::Type kPopupSysMenuEvent = QEvent::Type(QEvent::User + YBCM_POPUPSYSMENU);

}  // namespace ybc
