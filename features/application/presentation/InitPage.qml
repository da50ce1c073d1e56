// The waiting screen at "/init-loader" until the first screen is decided.
import QtQuick
import Norvane.Core

Item {
    id: page
    property string routeName
    objectName: "initPage"

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.1991; color: AppThemes.palette.startGradientTop }
            GradientStop { position: 1.0; color: "black" }
        }
    }
    CustomAppBar {
        y: 0
        backButtonColor: "white"
    }
    CustomLoadingIndicator {
        objectName: "initLoadingIndicator"
        anchors.centerIn: parent
        color: "white"
    }
}
