// Closing an X window as a window manager does: the WM_DELETE_WINDOW client
// message of the WM_PROTOCOLS protocol, sent on a connection of the test's
// own.
#pragma once

#include <QtGlobal>

#include <xcb/xcb.h>

namespace xwindowclose {

// The close request for `window`, with the atoms named on `connection`.
// `ok` is false when an atom could not be had.
struct CloseRequest {
    xcb_client_message_event_t event{};
    bool ok = false;
};
CloseRequest closeRequest(xcb_connection_t* connection, quint32 window);

// Sends `request` to its window's owner and returns once the X server has
// handled it (a round trip on `connection`), so the connection may be
// closed right after. The X server (Xorg, Xvfb) drops a client whose socket
// it finds hung up, requests it has not read yet included: without the
// round trip a busy server loses the request of a connection that was
// closed at once.
bool deliver(xcb_connection_t* connection, const CloseRequest& request);

// The whole of it on a connection to $DISPLAY that is closed afterwards.
bool sendDeleteWindow(quint32 window);

}  // namespace xwindowclose
