#include "ui/WindowFocus.h"

#include <windows.h>

#include <QWidget>

namespace {

bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

} // namespace

// Under Wine the window manager hands the focus back while the window is
// still disabled for the dialog, Wine refuses it, and asking Windows for the
// focus afterwards reaches no window manager: the window is mapped anew, which
// the window manager focuses. Windows itself gives the focus back.
void TakeBackFocus(QWidget& window) {
    if (UnderWine()) {
        window.hide();
        window.show();
    }
    window.activateWindow();
}
