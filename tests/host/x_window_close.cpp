/*
 * Builds the close request for a window, sends it and reports whether the server took it. A failed
 * atom lookup, an error reply and a broken connection all end as false, with no detail.
 */
#include "x_window_close.h"

#include <cstdlib>
#include <cstring>

namespace xwindowclose {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    // A failed lookup becomes XCB_ATOM_NONE, which closeRequest turns into ok = false. The caller
    // owns the reply, and free accepts null.
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

}  // namespace

CloseRequest closeRequest(xcb_connection_t* connection, quint32 window) {
    CloseRequest request;
    request.event.response_type = XCB_CLIENT_MESSAGE;
    request.event.format = 32;
    request.event.window = window;
    request.event.type = atom(connection, "WM_PROTOCOLS");
    request.event.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    request.event.data.data32[1] = XCB_CURRENT_TIME;
    request.ok = request.event.type != XCB_ATOM_NONE && request.event.data.data32[0] != XCB_ATOM_NONE;
    return request;
}

bool deliver(xcb_connection_t* connection, const CloseRequest& request) {
    if (!request.ok) return false;
    const xcb_void_cookie_t sent = xcb_send_event_checked(connection, 0, request.event.window, XCB_EVENT_MASK_NO_EVENT,
                                                          reinterpret_cast<const char*>(&request.event));
    // The check's reply comes after the server has handled the request.
    xcb_generic_error_t* error = xcb_request_check(connection, sent);
    // xcb_request_check also returns null when the connection broke, so the connection's state is
    // asked as well.
    const bool handled = error == nullptr && !xcb_connection_has_error(connection);
    std::free(error);
    return handled;
}

bool sendDeleteWindow(quint32 window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool sent = !xcb_connection_has_error(connection) && deliver(connection, closeRequest(connection, window));
    // xcb_connect returns an object even on failure, so it is released on both paths.
    xcb_disconnect(connection);
    return sent;
}

}  // namespace xwindowclose
