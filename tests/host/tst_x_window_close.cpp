// The close request that the host tests send as a window manager does
// (x_window_close.h) reaches the window's owner even when the X server reads
// it only after the sender has closed its connection: the server is held
// (SIGSTOP) while the request is sent and the connection closed, as a server
// that a loaded machine schedules late would be. This test's own X server
// (on_own_display.sh) is the one held.
#include <QtTest>

#include <QScopeGuard>

#include <sys/socket.h>
#include <sys/types.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "support/test_main.h"
#include "x_window_close.h"

namespace tst_x_window_close {

namespace {

// The X server's process: the other end of the connection's local socket.
pid_t serverProcess(xcb_connection_t* connection) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(xcb_get_file_descriptor(connection), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return 0;
    return peer.pid;
}

}  // namespace

class TestXWindowClose : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X display of its own (the test runs under on_own_display.sh)");
        }
    }

    void theOwnerReceivesTheRequest_data() {
        QTest::addColumn<int>("serverHeldMs");
        QTest::newRow("server reads at once") << 0;
        QTest::newRow("server reads after the sender has gone") << 300;
    }

    void theOwnerReceivesTheRequest() {
        QFETCH(int, serverHeldMs);
        // The owner: a window of a connection of its own.
        xcb_connection_t* owner = xcb_connect(nullptr, nullptr);
        const auto closeOwner = qScopeGuard([owner] { xcb_disconnect(owner); });
        QVERIFY(!xcb_connection_has_error(owner));
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(owner)).data;
        const xcb_window_t window = xcb_generate_id(owner);
        xcb_create_window(owner, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 40, 40, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        std::free(xcb_get_input_focus_reply(owner, xcb_get_input_focus(owner), nullptr));
        const pid_t server = serverProcess(owner);
        QVERIFY(server > 0);

        xcb_connection_t* sender = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(sender));
        const xwindowclose::CloseRequest request = xwindowclose::closeRequest(sender, window);
        QVERIFY(request.ok);

        std::thread release;
        if (serverHeldMs > 0) {
            QCOMPARE(::kill(server, SIGSTOP), 0);
            release = std::thread([server, serverHeldMs] {
                std::this_thread::sleep_for(std::chrono::milliseconds(serverHeldMs));
                ::kill(server, SIGCONT);
            });
        }
        const auto releaseServer = qScopeGuard([&release, server] {
            if (release.joinable()) release.join();
            ::kill(server, SIGCONT);
        });
        const bool delivered = xwindowclose::deliver(sender, request);
        xcb_disconnect(sender);
        QVERIFY(delivered);

        const auto closeRequestArrived = [owner, window, &request] {
            bool arrived = false;
            while (xcb_generic_event_t* event = xcb_poll_for_event(owner)) {
                if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                    arrived = arrived || (message->window == window && message->type == request.event.type &&
                                          message->data.data32[0] == request.event.data.data32[0]);
                }
                std::free(event);
            }
            return arrived;
        };
        QVERIFY2(QTest::qWaitFor(closeRequestArrived, 5000), "the window's owner never received the close request");
    }
};

NORVANE_TEST_MAIN(TestXWindowClose)

}  // namespace tst_x_window_close
#include "tst_x_window_close.moc"
