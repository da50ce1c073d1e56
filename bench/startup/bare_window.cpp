// The reference for the start-up benchmark: a bare Qt Quick window of the
// client's size with a gradient, a label and a button, shown at once.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Window

Window {
    x: 10; y: 10; width: 430; height: 900
    visible: true
    title: "Bare window"
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.1991; color: "#42566C" }
            GradientStop { position: 1.0; color: "black" }
        }
        Column {
            anchors.centerIn: parent
            spacing: 24
            Text { text: "Bare Qt Quick window"; color: "white"; font.pixelSize: 22 }
            Button { text: "Connect"; anchors.horizontalCenter: parent.horizontalCenter }
        }
    }
}
)");
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    return QGuiApplication::exec();
}
