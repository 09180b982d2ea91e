// The X call that window_manager.h keeps out of the headers (Xlib's macros
// clash with those of the toolkit and the test framework).
#include <X11/Xlib.h>

namespace qvn_test {

void ResetInputFocusToPointerRoot() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return;
    }
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
}

}  // namespace qvn_test
