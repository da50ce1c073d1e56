// Every limit of the tunnel driver in one value; tests shrink it.
#pragma once

#include <QString>

#include <chrono>

struct WindowsTunnelTimings {
    using ms = std::chrono::milliseconds;

    ms watchPeriod{3000};       // default-route watch
    ms poll{100};               // polling of conditions
    ms commandLimit{30000};     // a tool is killed after this
    ms outputGrace{2000};       // open output pipes delay a result at most this
    ms cleanupWait{15000};      // a start waits this long for the start-up clean-up
    ms teardownWait{30000};     // ... and this long for the previous core's end
    ms adapterWait{30000};      // the adapter must appear within this
    ms bindTest{5000};          // the tunnel address must become bindable within this
    ms probeBudget{15000};      // the DNS probe's whole budget
    ms probeAttempt{2000};      // one probe attempt at most
    ms exitWait{5000};          // a killed core must exit within this
    ms adapterGoneWait{20000};  // its adapter must go within this
    ms leftoverGoneWait{3000};  // a leftover adapter may still be going away
    ms leftoverStopWait{5000};  // after stopping a leftover core
    ms restartWindow{60000};    // the core is restarted at most restartLimit times within this
    int restartLimit = 3;
    qint64 logMaxBytes = 2097152;  // "tunnel.log" and "xray.log" rotate beyond this

    bool operator==(const WindowsTunnelTimings&) const = default;
};

// "30" for 30 s, "0.5" for 500 ms: a limit in the seconds that log lines
// and messages name.
inline QString secondsText(std::chrono::milliseconds limit) {
    if (limit.count() % 1000 == 0) return QString::number(limit.count() / 1000);
    return QString::number(static_cast<double>(limit.count()) / 1000.0, 'g', 6);
}
